// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class NetPreview;
class QBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class QWidget;
class WindowForm;
class WindowPreview;

// The form's widgets the preview sits among and follows.
struct PreviewPlaces {
    QTabWidget *tabs = nullptr;       // beside the settings: the help and the preview
    QWidget *tab = nullptr;           // the preview's page
    QBoxLayout *column = nullptr;     // the page's column, with the frame slider's bar in it
    QSlider *frameSlider = nullptr;
    QLabel *frameNumber = nullptr;
    QBoxLayout *frameBar = nullptr;   // the slider's row, where Play goes
    std::vector<QWidget *> videoOnly; // shown only while a video is shown
    QTextEdit *image = nullptr;
    std::vector<QTextEdit *> numbers;   // the fields the net is read from
    std::vector<QRadioButton *> radios; // the colouring and growth radios
};

// The live net preview beside the help text: puts the preview and its
// tools in the form's preview tab, has WindowPreview load what the image
// field names, and sets the net the form describes a moment after each
// change, with the verdict Convert would give.
class PreviewLink : public QObject {
    Q_OBJECT

public:
    // layerToPut: the layer the net is drawn up to, as the window holds it.
    PreviewLink(const PreviewPlaces &places, const WindowForm &form, std::function<int()> layerToPut,
                QWidget &window);

    NetPreview &preview() const { return *netPreview; }
    // What the preview shows, and the screen copies shared with the picker and Auto.
    WindowPreview &shown() const { return *shownPart; }

public slots:
    // Sets the net the form describes now.
    void update();
    // Says the frame number, Play and the preview's caption again; german: in German numbers.
    void say_captions(bool german);

signals:
    // A picture (or a video's first frame) was read: the form fits itself
    // to it now, and the net follows it.
    void picture_loaded();
    // A centre was chosen on the preview.
    void centre_chosen(vemora::Point centre);

private:
    void add_tools(QWidget &tab, QBoxLayout &column);
    // Play's caption: what a press does now.
    void say_play();

    const WindowForm &form;
    const std::function<int()> layerToPut;
    NetPreview *netPreview = nullptr;
    QPushButton *playButton = nullptr;
    WindowPreview *shownPart = nullptr;
    QTimer delay;
};
