// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_mode.h"
#include "conversion/conversion.h"
#include "net/net_parameters.h"
#include "run/run_status.h"

#include <QObject>
#include <QString>

#include <vector>

class QCheckBox;
class QRadioButton;
class QTextEdit;
class QWidget;

// The form's radio button for each colouring mode, in the modes' order.
std::vector<QRadioButton *> colour_radios_of(const QWidget &form);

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
    QCheckBox *stripMetadata = nullptr;   // the colour output leaves out EXIF and XMP
    QCheckBox *svgDetailImage = nullptr;  // the SVG's detail area as one picture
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
    // The other growth's default increment becomes this growth's default.
    void suit_increment_to_growth();
    // A picture counts as chosen when Browse, a drop or the command line
    // gives it, or when a typed path is confirmed; once it is also loaded,
    // the fields are fitted to it.
    void picture_chosen(const QString &path);
    // The picture (or video) at path was loaded, of that size: the fields
    // fit it if it is the one chosen last and not fitted yet.
    void picture_loaded(const QString &path, vemora::ImageSize size, bool video);

signals:
    void mode_changed(vemora::ColourMode mode);
    void growth_changed(vemora::GrowthType growth);
    // The fields were fitted to a picture and something in them changed.
    void fitted(const vemora::gui::RunStatus &status);

private:
    const FormFields fields;
    QString chosenPicture; // chosen, waiting to be loaded before the fields fit it
    // The numbers the last fit chose for the picture, while nothing else
    // wrote them since (empty where it kept what was typed).
    QString fittedDefaults[5];
    bool fitting = false;
    vemora::ColourMode colourMode = vemora::colour_mode_rows().front().mode;
    vemora::GrowthType growthType = vemora::GrowthType::Exponential;
};
