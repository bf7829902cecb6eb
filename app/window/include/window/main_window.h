// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "net/net_parameters.h"
#include "preview/picture_store.h"
#include "run/run_guard.h"
#include "run/run_status.h"
#include "window/window_history.h"

#include <QMainWindow>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCloseEvent;
class QMouseEvent;
class QRadioButton;
class QTextEdit;
class QWidget;
class PreviewLink;
class ResultWindows;
struct ResultPlaces;
class Select_Center_window;
class WindowBatch;
class WindowBrowse;
class WindowCentre;
class WindowForm;
class WindowHistory;
class WindowLanguages;
class WindowRun;
class WindowStatus;
namespace Ui {
class MainWindow;
}

// The one main window: a shell that wires the form's controls to the parts
// that own the work: the form's values, checks and request (WindowForm),
// the run (WindowRun), the status line and messages (WindowStatus), the
// Browse dialogs (WindowBrowse), the languages (WindowLanguages), Auto and
// the picker (WindowCentre) and the preview (PreviewLink). A run works on a
// worker thread; the window stays with the event loop and shows its progress.
class MyMainWindow : public QMainWindow {
    Q_OBJECT

public:
    MyMainWindow();
    // Cancels a run under way and waits for its step under way to end.
    ~MyMainWindow() override;

    QString selected_language;
    QString imgPath;    // always the text of the image field
    QString output_dir; // always the text of the folder field
    QString color_selection_type;
    QString growth_type;
    int layer_to_put = 99999;
    QButtonGroup *btngroup1 = nullptr;
    std::unique_ptr<Select_Center_window> window;
    vemora::Point center;
    int det_area_size = 0;
    double pixel_size_incrementor = 0.0;
    int first_layer_resolution = 0;

    // Views of the German translation: each translated English caption with
    // its German, and the help text in both languages.
    QMap<QString, QString> dict_eng_german;
    QString text_how_to_use_eng;
    QString text_how_to_use_german;

    void showdialog(const QString &message_txt);
    // A message of the window's own, given in English (context "MainWindow")
    // and shown in the language of the installed translator.
    void showdialog(const char *message);
    bool validate_inputs();
    void retranslateUi();
    void retranslateUi_german();
    void german_lang_application(QMouseEvent *event);
    void eng_lang_application(QMouseEvent *event);

    // Whether a conversion is in progress.
    bool is_converting() const;
    // Whether a worker still works on a run, a cancelled one included.
    bool worker_busy() const;
    // The run: tests see there the steps of the runs it begins.
    WindowRun &run_worker() const { return *conversion; }
    // The status line, where every message for the user goes.
    WindowStatus &status_line() const { return *statusLine; }
    // The Browse dialogs.
    WindowBrowse &browse_dialogs() const { return *browse; }
    // The undo history of the settings.
    WindowHistory &settings_history() const { return *history; }
    // Whether the result windows open after a run.
    bool show_result() const;
    // The result windows of the last run.
    ResultWindows &result_windows() const { return *results; }
    // The screen copies of the chosen pictures, shared by the preview, the
    // picker and Auto; tests count its decodes.
    PictureStore &picture_store() const;

    // Whether the image field names a video: its frames are shown one at a
    // time and Convert makes a mosaic video.
    bool shows_video() const;
    // The frame of the video the preview shows; -1 while none is.
    long long shown_frame() const;

    // Puts a picture's path into the image field and takes it as chosen, as Browse does.
    void open_picture(const QString &path);
    // Converts the files one after another, each with the fields opening it
    // alone would give, as a drop or a choice of several does.
    void convert_files(const QStringList &paths);
    // The window is closing: a run under way ends without writing anything,
    // and the windows it opened close with it.
    void window_closing();

signals:
    // A run ended: written, refused or cancelled.
    void run_ended();

public slots:
    void browse_img_file();
    void browse_output_directory();
    void select_center();
    // Fills the centre fields with the automatic centre of the chosen picture.
    void auto_center();
    void set_color_application_type();
    void checkGrowthType();
    void start_conversion();
    // Ends the run under way at once; it writes nothing.
    void cancel_conversion();
    void open_output_folder();
    // Writes a centre chosen in the picker into the centre and its fields.
    void take_centre(vemora::Point chosen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void wire_controls();
    void wire_run();
    // Writes what Auto and the picker's picture bring into the form.
    void wire_centre();
    // The fields that name the net take the values of the run about to begin.
    void note_run_values(const vemora::NetParameters &net);
    // The form's radio button for each colouring mode, in the modes' order.
    std::vector<QRadioButton *> colour_radios() const;
    // The colouring radios, then the growth radios.
    std::vector<QRadioButton *> setting_radios() const;
    // The fields the net is read from, in the form's order.
    std::vector<QTextEdit *> number_fields() const;
    std::vector<QWidget *> run_changing_controls() const;
    // Says the texts the form and the window's own widgets hold (hints,
    // status, frame number) again, in the language of the installed translator.
    void say_own_captions();
    void picture_chosen(const QString &path);
    // Fits the fields to the picture loaded when it is the one chosen; a run keeps them.
    void fit_fields_to_picture();
    void set_up_fields();
    // Lays out the preview beside the settings and links it to the form.
    void set_up_preview();
    // The undo history of the settings, and its buttons.
    void set_up_history();
    void wire_batch();
    // Converts the file a run of several waits for, once the preview read it.
    void convert_waiting_file();
    // Show Result is offered for pictures; for a video it says why not.
    void offer_show_result();
    // A run, or a run of several files, is under way.
    bool busy() const;
    // The status, counting the files of a run of several.
    vemora::gui::RunStatus counted(vemora::gui::RunStatus status) const;
    // Where the result windows open, for the window as it lies now.
    ResultPlaces result_places_now() const;

    std::unique_ptr<Ui::MainWindow> ui;
    WindowForm *form = nullptr; // the settings as the core's types, the checks and the request
    WindowLanguages *languages = nullptr;
    WindowCentre *centreFinder = nullptr; // Auto's search and the picker's picture
    WindowRun *conversion = nullptr;      // the run under way, on its worker thread
    WindowStatus *statusLine = nullptr;
    WindowBrowse *browse = nullptr;
    ResultWindows *results = nullptr;
    PreviewLink *link = nullptr; // the preview, and what it shows
    WindowHistory *history = nullptr;
    WindowBatch *batch = nullptr;
    QString batchWaiting;               // the file of a run of several that waits for the preview
    FormSnapshot batchStart;            // the settings a run of several began with
    bool batchGuarding = false;
    std::optional<RunGuard> batchGuard; // the controls, held from the first file to the last
    QObject *imageFocusHook = nullptr; // confirms a typed path when the image field loses focus
};
