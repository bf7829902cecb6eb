// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "conversion/conversion.h"
#include "preview/picture_store.h"
#include "run/run_guard.h"
#include "run/run_status.h"
#include "util/host_window.h"

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QRadioButton;

class NetPreview;
class QButtonGroup;
class QCloseEvent;
class QMouseEvent;
class QUrl;
class QWidget;
class ResultWindows;
struct ResultPlaces;
class Select_Center_window;
class WindowCentre;
class WindowForm;
class WindowLanguages;
class WindowRun;
class WindowPreview;
namespace Ui {
class MainWindow;
}

// The one main window: the form and the conversion run it starts; the
// form's values, checks and request (WindowForm), the run's worker
// (WindowRun), its languages (WindowLanguages), the centre's Auto and
// picker (WindowCentre) and what the preview shows (WindowPreview) are
// parts of their own, which it wires to the form. A run works on a worker
// thread; the window stays with the event loop and shows the run's progress.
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

    // Every message for the user goes here. By default it shows a modal
    // "Info" box; tests replace it to read the message without a click.
    std::function<void(const QString &)> message_sink;
    // The Browse dialogs, given the folder to open in; an empty answer means
    // the dialog was cancelled. Tests replace them.
    std::function<QString(const QString &folder)> choose_picture;
    std::function<QString(const QString &folder)> choose_output_folder;
    // Opens a folder in the desktop's file manager, false when none took it; tests replace it.
    std::function<bool(const QUrl &folder)> open_url;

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
    bool is_converting() const { return converting; }
    // Whether a worker still works on a run, a cancelled one included.
    bool worker_busy() const;
    // The runs' worker: tests see there the steps of the runs it begins.
    WindowRun &run_worker() const { return *conversion; }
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
    // The fields that name the net take the values of the run about to begin.
    void note_run_values(const vemora::NetParameters &net);
    // Writes what Auto and the picker's picture bring into the form.
    void wire_centre();
    // The form's radio button for each colouring mode, in the modes' order.
    std::vector<QRadioButton *> colour_radios() const;
    std::vector<QWidget *> run_changing_controls() const;
    // Says the texts the form and the window's own widgets hold (hints,
    // status, frame number) again, in the language of the installed translator.
    void say_own_captions();

    // A picture counts as chosen when Browse, a drop or the command line
    // gives it, or when a typed path is confirmed; once it is also loaded,
    // the fields are fitted to it.
    void picture_chosen(const QString &path);
    void fit_fields_to_picture();
    void switch_growth_default();
    void set_up_fields();

    // Lays out the preview and its tools and wires them to the form.
    void set_up_preview();
    void update_preview();

    // Where the result windows open, for the window as it lies now.
    ResultPlaces result_places_now() const;
    // Makes the folder "Output" of the working directory where it is
    // missing, and says why a run of this kind could not write there (a
    // picture's copy goes there); nothing when it can.
    std::optional<vemora::Problem> make_copy_folder(vemora::MediaKind media) const;
    // Makes the run's worker and shows what it says in the bars and the status line.
    void wire_run();
    void begin_run(const vemora::ConversionRequest &request, vemora::MediaKind media);
    void finish_run(const vemora::ConversionOutcome &outcome);
    void end_run();
    void reset_progress();
    // Every refusal is shown here: in an "Info" box, and repeated on the
    // status line, which says it again in the language shown after a switch.
    void refuse(const vemora::gui::RunStatus &refusal);
    void set_status(const vemora::gui::RunStatus &status);

    std::unique_ptr<Ui::MainWindow> ui;
    WindowForm *form = nullptr; // the settings as the core's types, the checks and the request
    WindowLanguages *languages = nullptr;
    WindowCentre *centreFinder = nullptr; // Auto's search and the picker's picture
    bool converting = false;
    std::optional<RunGuard> runGuard;
    WindowRun *conversion = nullptr; // the run under way, on its worker thread
    vemora::gui::RunStatus status;
    ResultWindows *results = nullptr;
    QString lastPictureFolder;
    QString lastOutputFolder;
    QString writtenFolder; // where the last run that wrote put its outputs
    QObject *imageFocusHook = nullptr; // confirms a typed path when the image field loses focus
    NetPreview *preview = nullptr;
    WindowPreview *shown = nullptr; // what the preview shows: the picture or the video's frames
    QTimer previewTimer;
    QString chosenPicture;  // chosen, waiting to be loaded before the fields fit it
};
