// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include "event_hook.h"
#include "picture_drop.h"
#include "picture_fit.h"
#include "return_key.h"
#include "status_line.h"
#include "whole_rows.h"
#include "window/result_windows.h"
#include "preview/net_preview.h"
#include "run/run_host.h"
#include "picker/press_router.h"
#include "picker/otherClass.h"
#include "window/window_centre.h"
#include "window/window_form.h"
#include "window/window_languages.h"
#include "window/window_preview.h"
#include "window/window_run.h"
#include "ui_dashboard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

void show_info_box(const QString &message_txt)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("MainWindow", "Info"), message_txt);
    box.exec();
}

// The containers FFmpeg reads that cameras, phones and the web give videos
// in, in both cases: the dialog's patterns are case-sensitive here.
QString video_patterns()
{
    QStringList patterns;
    for (const char *extension : {"mp4", "m4v", "mov", "mkv", "webm", "avi", "mpg", "mpeg", "ts", "mts", "m2ts",
                                  "wmv", "flv", "3gp", "ogv"}) {
        patterns << QStringLiteral("*.") + QLatin1String(extension);
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
    }
    return patterns.join(QLatin1Char(' '));
}

QString picture_dialog(const QString &folder)
{
    const QStringList filters{QCoreApplication::translate("MainWindow", "Image Files (*.*)"),
                              QCoreApplication::translate("MainWindow", "Video Files (%1)").arg(video_patterns())};
    return QFileDialog::getOpenFileName(nullptr, QCoreApplication::translate("MainWindow", "Open a file"), folder,
                                        filters.join(QStringLiteral(";;")));
}

QString folder_dialog(const QString &folder)
{
    return QFileDialog::getExistingDirectory(nullptr, QCoreApplication::translate("MainWindow", "Select Folder"),
                                             folder);
}

bool open_in_file_manager(const QUrl &folder)
{
    return QDesktopServices::openUrl(folder);
}

} // namespace

MyMainWindow::MyMainWindow()
    : QMainWindow(nullptr)
    , message_sink(show_info_box)
    , choose_picture(picture_dialog)
    , choose_output_folder(folder_dialog)
    , open_url(open_in_file_manager)
    , ui(std::make_unique<Ui::MainWindow>())
    , results(new ResultWindows(this))
{
    // The form shows the logo from the resources built into this library.
    Q_INIT_RESOURCE(vemora);
    ui->setupUi(this);

    languages = new WindowLanguages(*this);
    form = new WindowForm({ui->textEdit_select_img, ui->textEdit_select_center_x, ui->textEdit_select_center_y,
                           ui->textEdit_sq_size, ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row,
                           colour_radios(), ui->radio_growth_linear, ui->radio_growth_exponential},
                          this);
    wire_run();
    centreFinder = new WindowCentre(
        [this](QObject *receiver, std::function<void(const ScreenPicture &)> done) {
            shown->fetch_shown(imgPath, receiver, std::move(done));
        },
        this);
    selected_language = languages->language();
    const QString german = ui->label_lang_german->property("translation").toString();
    dict_eng_german = WindowLanguages::caption_dictionary(german);
    text_how_to_use_eng = WindowLanguages::help_text({});
    text_how_to_use_german = WindowLanguages::help_text(german);

    btngroup1 = new QButtonGroup(this);
    for (QRadioButton *radio : colour_radios())
        btngroup1->addButton(radio);

    // Checked before the handlers are connected, so start-up runs none of them.
    colour_radios().front()->setChecked(true);
    ui->radio_growth_exponential->setChecked(true);
    wire_controls();
    set_up_fields();
    set_up_preview();
    // On screens too low for all the settings they scroll, yet open on whole rows.
    new WholeRows(*ui->scroll_settings, *ui->column_left);
    keep_status_line_steady(*ui->label_status);

    ui->textEdit_save_dir->setPlainText("Output");
    imgPath = ui->textEdit_select_img->toPlainText();
    output_dir = ui->textEdit_save_dir->toPlainText();
    layer_to_put = 99999;
    // The stored settings start out in line with the checked radios.
    color_selection_type = WindowForm::mode_name(form->mode());
    growth_type = WindowForm::growth_name(form->growth());
    // The window starts in English; this also writes the help text, which
    // the form leaves to the code.
    retranslateUi();
}

MyMainWindow::~MyMainWindow()
{
    // The field loses its focus when the base class hides it, after this
    // window's own part is gone: the hook must not call into it then.
    delete imageFocusHook;
    // The run reports to this window: it must end before the window goes.
    delete conversion;
}

void MyMainWindow::wire_controls()
{
    connect(ui->btn_browse, &QPushButton::clicked, this, &MyMainWindow::browse_img_file);
    connect(ui->btn_convert, &QPushButton::clicked, this, &MyMainWindow::start_conversion);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &MyMainWindow::cancel_conversion);
    connect(ui->btn_open_folder, &QPushButton::clicked, this, &MyMainWindow::open_output_folder);
    connect(ui->btn_select_center, &QPushButton::clicked, this, &MyMainWindow::select_center);
    connect(ui->btn_auto_center, &QPushButton::clicked, this, &MyMainWindow::auto_center);
    for (QRadioButton *radio : colour_radios())
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::set_color_application_type);
    for (QRadioButton *radio : {ui->radio_growth_linear, ui->radio_growth_exponential})
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::checkGrowthType);
    connect(ui->btn_browse_output, &QPushButton::clicked, this, &MyMainWindow::browse_output_directory);
    wire_centre();
    new PressRouter(ui->label_lang_german, [this](QMouseEvent *event) { german_lang_application(event); });
    new PressRouter(ui->label_lang_eng, [this](QMouseEvent *event) { eng_lang_application(event); });
    // A further language is one more label in the form that names its translation.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label != ui->label_lang_german && label != ui->label_lang_eng && label->property("language").isValid())
            languages->switch_on_press(*label);
    }
    connect(languages, &WindowLanguages::saying_captions, this, &MyMainWindow::say_own_captions);
    connect(languages, &WindowLanguages::language_switched, this,
            [this](const QString &language) { selected_language = language; });
    // As Browse, and refused like Browse while a run disables the field.
    new PictureDrop(*this, *ui->textEdit_select_img, [this](const QString &path) { open_picture(path); });

    // The run converts exactly the picture the image field shows, typed or browsed.
    connect(ui->textEdit_select_img, &QTextEdit::textChanged, this,
            [this] { imgPath = ui->textEdit_select_img->toPlainText(); });
}

void MyMainWindow::wire_centre()
{
    connect(centreFinder, &WindowCentre::search_failed, this, [this](const QString &reason) {
        ui->btn_auto_center->setEnabled(!converting);
        refuse(vemora::gui::refused_status(reason));
    });
    connect(centreFinder, &WindowCentre::centre_found, this,
            [this](vemora::Point found, const std::optional<int> &detail, const QByteArrayList &why) {
                ui->btn_auto_center->setEnabled(!converting);
                if (!converting) { // a run that started meanwhile keeps its centre
                    // The size first: the centre was fitted to it.
                    if (detail)
                        ui->textEdit_sq_size->setPlainText(QString::number(*detail));
                    take_centre(found);
                }
                set_status(vemora::gui::centre_status(found.x, found.y, why));
            });
    connect(centreFinder, &WindowCentre::search_note, this, [this](const QString &note) { showdialog(note); });
    connect(centreFinder, &WindowCentre::picker_failed, this, [this](const QString &reason) {
        ui->btn_select_center->setEnabled(!converting);
        showdialog(reason);
    });
    connect(centreFinder, &WindowCentre::picker_picture, this, [this](const cv::Mat &bgr, const QSize &full) {
        ui->btn_select_center->setEnabled(!converting);
        auto picker = std::make_unique<Select_Center_window>(selected_language);
        picker->set_preview(bgr, full);
        connect(picker.get(), &Select_Center_window::centre_saved, this, &MyMainWindow::take_centre);
        // Replacing the held picker closes and destroys the earlier one.
        window = std::move(picker);
        window->location_on_the_screen();
        window->show();
    });
}

void MyMainWindow::select_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    // The picker opens on the screen copy the preview shows, decoded once
    // off the window's thread; its presses still map to full-picture pixels.
    ui->btn_select_center->setEnabled(false);
    centreFinder->fetch_for_picker();
}

void MyMainWindow::auto_center()
{
    if (imgPath.isEmpty()) {
        refuse(vemora::gui::refused_by_check(QT_TRANSLATE_NOOP("MainWindow", "Please select image to proceed..!")));
        return;
    }
    ui->btn_auto_center->setEnabled(false);
    set_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Finding));
    // A video's frame is searched as shown.
    centreFinder->find(shown->shows_video() ? QString() : imgPath, form->net_parameters(layer_to_put).det_area_size,
                       ui->checkBox_detail_from_subject->isChecked());
}

void MyMainWindow::take_centre(vemora::Point chosen)
{
    center = chosen;
    ui->textEdit_select_center_x->setPlainText(QString::number(chosen.x));
    ui->textEdit_select_center_y->setPlainText(QString::number(chosen.y));
}

void MyMainWindow::set_up_fields()
{
    // Return moves on to the next field, as Tab does; in the image field it
    // also confirms the typed path, as leaving the field does.
    for (QTextEdit *number : {ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
                              ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row})
        new ReturnKey(*number, [number] { number->nextInFocusChain()->setFocus(Qt::TabFocusReason); });
    QTextEdit *image = ui->textEdit_select_img;
    const auto confirm_typed = [this, image] {
        const QFileInfo typed(image->toPlainText());
        if (typed.isFile() && typed.isReadable())
            picture_chosen(image->toPlainText());
    };
    new ReturnKey(*image, [image, confirm_typed] {
        confirm_typed();
        image->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    });
    imageFocusHook = new EventHook(*image, QEvent::FocusOut, confirm_typed);
    // The folder comes from the folder dialog only.
    ui->textEdit_save_dir->setReadOnly(true);
}

void MyMainWindow::browse_img_file()
{
    const QString path = choose_picture(lastPictureFolder);
    // A cancelled dialog leaves the field as it was.
    if (!path.isEmpty())
        open_picture(path);
}

void MyMainWindow::open_picture(const QString &path)
{
    ui->textEdit_select_img->setPlainText(path);
    lastPictureFolder = QFileInfo(path).absolutePath();
    picture_chosen(path);
}

void MyMainWindow::picture_chosen(const QString &path)
{
    chosenPicture = path;
    // A picture already loaded fits the fields now; otherwise its load does.
    fit_fields_to_picture();
}

void MyMainWindow::fit_fields_to_picture()
{
    if (chosenPicture.isEmpty() || chosenPicture != shown->loaded_picture() || converting)
        return;
    chosenPicture.clear();
    QTextEdit *const fields[] = {ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
                                 ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row};
    const vemora::gui::ParameterFields typed{fields[0]->toPlainText(), fields[1]->toPlainText(),
                                             fields[2]->toPlainText(), fields[3]->toPlainText(),
                                             fields[4]->toPlainText()};
    const vemora::ImageSize loadedSize = shown->loaded_size();
    const vemora::gui::PictureFit fit = vemora::gui::fit_to_picture(typed, loadedSize, form->growth());
    const QString fitted[] = {fit.fields.x, fit.fields.y, fit.fields.detail, fit.fields.increment, fit.fields.firstRow};
    for (int i = 0; i < 5; ++i) {
        // Only changed fields are written, so the cursor stays in the others.
        if (fields[i]->toPlainText() != fitted[i])
            fields[i]->setPlainText(fitted[i]);
    }
    if (fit.filled || fit.centreMoved || fit.detailChanged) {
        vemora::gui::RunStatus said = vemora::gui::fitted_status(
            loadedSize.width, loadedSize.height, fit.filled, fit.centreMoved ? fit.fields.x + "," + fit.fields.y : QString(),
            fit.detailChanged ? fit.fields.detail : QString());
        said.video = shown->shows_video();
        set_status(said);
    }
}

void MyMainWindow::switch_growth_default()
{
    QTextEdit *field = ui->textEdit_pixel_incrementor;
    const QString switched = vemora::gui::increment_for_growth(field->toPlainText(), form->growth());
    if (switched != field->toPlainText())
        field->setPlainText(switched);
}

void MyMainWindow::browse_output_directory()
{
    // A cancelled dialog keeps the folder shown.
    const QString chosen = choose_output_folder(lastOutputFolder);
    if (chosen.isEmpty())
        return;
    output_dir = lastOutputFolder = chosen;
    ui->textEdit_save_dir->setPlainText(output_dir);
}

std::vector<QRadioButton *> MyMainWindow::colour_radios() const
{
    std::vector<QRadioButton *> radios;
    for (const vemora::ColourModeRow &row : vemora::colour_mode_rows())
        radios.push_back(findChild<QRadioButton *>(QLatin1String(row.radio)));
    return radios;
}

void MyMainWindow::set_color_application_type()
{
    form->take_checked_mode();
    color_selection_type = WindowForm::mode_name(form->mode());
}

void MyMainWindow::checkGrowthType()
{
    form->take_checked_growth();
    growth_type = WindowForm::growth_name(form->growth());
    switch_growth_default();
}

void MyMainWindow::showdialog(const QString &message_txt)
{
    message_sink(message_txt);
}

void MyMainWindow::showdialog(const char *message)
{
    message_sink(QCoreApplication::translate("MainWindow", message));
}

void MyMainWindow::say_own_captions()
{
    // Tooltips, field hints and the tagline, as the form has them.
    ui->retranslateUi(this);
    ui->label_status->setText(vemora::gui::status_text(status));
    shown->say_frame_number();
    // German numbers in the preview's caption; its words follow the translator.
    preview->set_german(languages->translation() == QLatin1String("vemora_de"));
}

void MyMainWindow::retranslateUi()
{
    languages->use_translation({});
}

void MyMainWindow::retranslateUi_german()
{
    languages->use_translation(ui->label_lang_german->property("translation").toString());
}

void MyMainWindow::german_lang_application(QMouseEvent *)
{
    languages->switch_language(ui->label_lang_german->property("translation").toString(),
                               QStringLiteral("German"));
}

void MyMainWindow::eng_lang_application(QMouseEvent *)
{
    languages->switch_language({}, QStringLiteral("English"));
}

bool MyMainWindow::worker_busy() const
{
    return conversion->worker_busy();
}

bool MyMainWindow::shows_video() const
{
    return shown->shows_video();
}

long long MyMainWindow::shown_frame() const
{
    return shown->shown_frame();
}

PictureStore &MyMainWindow::picture_store() const
{
    return shown->picture_store();
}

bool MyMainWindow::show_result() const
{
    return ui->checkBox_show_result->isChecked();
}

void MyMainWindow::window_closing()
{
    cancel_conversion();
    results->close();
    if (window)
        window->close();
}

void MyMainWindow::closeEvent(QCloseEvent *event)
{
    // Reached when the window is a window of its own rather than a page.
    window_closing();
    QMainWindow::closeEvent(event);
}
