// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_mode.h"
#include "conversion/conversion.h"
#include "net/net_parameters.h"

#include <QObject>
#include <QString>

#include <vector>

class QRadioButton;
class QTextEdit;

// The form's controls the settings are read from; the form owns them.
struct FormFields {
    QTextEdit *image = nullptr;
    QTextEdit *x = nullptr;
    QTextEdit *y = nullptr;
    QTextEdit *detail = nullptr;
    QTextEdit *increment = nullptr;
    QTextEdit *firstRow = nullptr;
    std::vector<QRadioButton *> colourRadios; // in the modes' order
    QRadioButton *linear = nullptr;
    QRadioButton *exponential = nullptr;
};

// The form's values as the core's types: the colouring mode and the growth
// its radios chose, Convert's input checks over its fields, and the request
// they make. Reading the form changes nothing in it or elsewhere.
class WindowForm : public QObject {
    Q_OBJECT

public:
    explicit WindowForm(FormFields fields, QObject *parent = nullptr);

    vemora::ColourMode mode() const { return colourMode; }
    vemora::GrowthType growth() const { return growthType; }
    // How the window's text fields name them.
    static QString mode_name(vemora::ColourMode mode);
    static QString growth_name(vemora::GrowthType growth);

    // The first of Convert's input checks the fields fail, as its English
    // message (context "MainWindow", the key of its translation); null when
    // they pass them all.
    const char *input_refusal() const;
    // The net the fields describe; only meaningful once they pass the checks.
    vemora::NetParameters net_parameters(int layerToPut) const;
    // The run the form asks for, of imagePath into outputDir.
    vemora::ConversionRequest request(const QString &imagePath, const QString &outputDir, bool keepPictures,
                                      int layerToPut) const;

public slots:
    // Takes the mode of the checked colouring radio; none checked keeps it.
    void take_checked_mode();
    // Takes the growth of the checked growth radio; none checked keeps it.
    void take_checked_growth();

signals:
    void mode_changed(vemora::ColourMode mode);
    void growth_changed(vemora::GrowthType growth);

private:
    const FormFields fields;
    vemora::ColourMode colourMode = vemora::colour_mode_rows().front().mode;
    vemora::GrowthType growthType = vemora::GrowthType::Exponential;
};
