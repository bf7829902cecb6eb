// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include "event_hook.h"
#include "picture_drop.h"
#include "return_key.h"
#include "whole_rows.h"
#include "window_fit.h"
#include "window/preview_link.h"
#include "window/result_windows.h"
#include "window/window_batch.h"
#include "window/window_browse.h"
#include "window/window_centre.h"
#include "window/window_form.h"
#include "window/window_languages.h"
#include "window/window_preview.h"
#include "window/window_history.h"
#include "window/window_run.h"
#include "window/window_shortcuts.h"
#include "window/window_status.h"
#include "picker/otherClass.h"
#include "picker/press_router.h"
#include "picker/window_placement.h"
#include "preview/net_preview.h"
#include "video/media_kind.h"
#include "ui_dashboard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The window's own copy of a picture's colour output, at a name that never changes.
const char *const kFixedCopy = "Output/Output_color.png";

} // namespace

MyMainWindow::MyMainWindow()
    : QMainWindow(nullptr)
    , ui(std::make_unique<Ui::MainWindow>())
    , results(new ResultWindows(this))
{
    // The form shows the logo from the resources built into this library.
    Q_INIT_RESOURCE(vemora);
    ui->setupUi(this);

    languages = new WindowLanguages(*this);
    form = new WindowForm({ui->textEdit_select_img, ui->textEdit_select_center_x, ui->textEdit_select_center_y,
                           ui->textEdit_sq_size, ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row,
                           colour_radios(), ui->radio_growth_linear, ui->radio_growth_exponential,
                           ui->checkBox_strip_metadata, ui->checkBox_svg_detail_image},
                          this);
    statusLine = new WindowStatus(*ui->label_status, *ui->btn_open_folder, this);
    browse = new WindowBrowse(this);
    wire_run();
    centreFinder = new WindowCentre(
        [this](QObject *receiver, std::function<void(const ScreenPicture &)> done) {
            link->shown().fetch_shown(imgPath, receiver, std::move(done));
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
    connect(link, &PreviewLink::picture_loaded, this, &MyMainWindow::fit_fields_to_picture);
    connect(link, &PreviewLink::picture_loaded, this, &MyMainWindow::offer_show_result);
    connect(&link->shown(), &WindowPreview::picture_failed, this, &MyMainWindow::offer_show_result);
    connect(link, &PreviewLink::centre_chosen, this, [this](vemora::Point chosen) {
        // The centre fields are the run's; a run under way keeps them.
        if (!busy())
            take_centre(chosen);
    });
    set_up_history();
    wire_batch();
    conversion->guard_while_running(run_changing_controls());
    auto *shortcuts = new WindowShortcuts(*this);
    connect(languages, &WindowLanguages::captions_said, shortcuts, &WindowShortcuts::name_keys);
    // On screens too low for all the settings they scroll, yet open on whole
    // rows; too narrow (at a large scale), they scroll sideways as well.
    new WholeRows(*ui->scroll_settings, *ui->column_left);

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
    connect(ui->btn_select_center, &QPushButton::clicked, this, &MyMainWindow::select_center);
    connect(ui->btn_auto_center, &QPushButton::clicked, this, &MyMainWindow::auto_center);
    for (QRadioButton *radio : colour_radios())
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::set_color_application_type);
    for (QRadioButton *radio : {ui->radio_growth_linear, ui->radio_growth_exponential})
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::checkGrowthType);
    connect(ui->btn_browse_output, &QPushButton::clicked, this, &MyMainWindow::browse_output_directory);
    connect(browse, &WindowBrowse::picture_chosen, this, &MyMainWindow::open_picture);
    connect(browse, &WindowBrowse::pictures_chosen, this, &MyMainWindow::convert_files);
    connect(browse, &WindowBrowse::folder_chosen, this, [this](const QString &folder) {
        output_dir = folder;
        ui->textEdit_save_dir->setPlainText(output_dir);
    });
    connect(form, &WindowForm::fitted, statusLine, &WindowStatus::show_status);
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
    new PictureDrop(*this, *ui->textEdit_select_img, [this](const QStringList &paths) {
        if (paths.size() == 1)
            open_picture(paths.front());
        else
            convert_files(paths);
    });

    // The run converts exactly the picture the image field shows, typed or browsed.
    connect(ui->textEdit_select_img, &QTextEdit::textChanged, this,
            [this] { imgPath = ui->textEdit_select_img->toPlainText(); });
}

void MyMainWindow::wire_run()
{
    conversion = new WindowRun(kFixedCopy, this);
    connect(conversion, &WindowRun::net_progress, ui->progressBar_net_gen, &QProgressBar::setValue);
    connect(conversion, &WindowRun::colour_progress, ui->progressBar_color_appl, &QProgressBar::setValue);
    // A run of several files keeps Cancel between its files.
    connect(conversion, &WindowRun::running_changed, ui->btn_cancel,
            [this](bool running) { ui->btn_cancel->setEnabled(running || batch->active()); });
    connect(conversion, &WindowRun::status_changed, statusLine,
            [this](const vemora::gui::RunStatus &status) { statusLine->show_status(counted(status)); });
    connect(conversion, &WindowRun::refused, statusLine,
            [this](const vemora::gui::RunStatus &refusal) { statusLine->refuse(counted(refusal)); });
    connect(conversion, &WindowRun::written, this,
            [this](const vemora::gui::RunStatus &written, const vemora::ConversionOutcome &outcome) {
                statusLine->show_status(counted(written));
                // The pictures are only kept when Show Result was ticked.
                if (!outcome.color_output.empty())
                    results->show(outcome.color_output, outcome.input, result_places_now());
            });
    connect(conversion, &WindowRun::finished, this, [this](const vemora::ConversionOutcome &outcome) {
        if (batch->active()) {
            if (outcome.ok())
                batch->file_written();
            else
                batch->file_refused(vemora::gui::reason_text(statusLine->status()));
            return;
        }
        emit run_ended();
    });
}

void MyMainWindow::wire_batch()
{
    batch = new WindowBatch(this);
    connect(batch, &WindowBatch::next, this, [this](const QString &path) {
        // Each file gets the fields opening it alone gives, from those the
        // run began with; the run takes no undo steps.
        history->restore(batchStart);
        ui->textEdit_select_img->setPlainText(path);
        browse->note_picture(path);
        form->picture_chosen(path);
        batchWaiting = path;
        // A picture already loaded goes on now; any other once the preview read it.
        const WindowPreview &shown = link->shown();
        if (shown.loaded_picture() == path)
            convert_waiting_file();
    });
    connect(batch, &WindowBatch::done, this,
            [this](int written, int total, const QStringList &refusals, bool cancelled) {
                batchWaiting.clear();
                batchGuard.reset();
                ui->btn_cancel->setEnabled(is_converting());
                history->rebase();
                statusLine->set_refusals_boxed(true);
                statusLine->show_status(
                    vemora::gui::files_done_status(written, total, static_cast<int>(refusals.size()), cancelled));
                // One line a refused file, together.
                if (!refusals.isEmpty())
                    statusLine->tell(refusals.join(QLatin1Char('\n')));
                emit run_ended();
            });
    connect(link, &PreviewLink::picture_loaded, this, &MyMainWindow::convert_waiting_file);
    connect(&link->shown(), &WindowPreview::picture_failed, this, &MyMainWindow::convert_waiting_file);
}

void MyMainWindow::convert_files(const QStringList &paths)
{
    if (is_converting() || batch->active() || paths.isEmpty())
        return;
    batchGuard.emplace(batchGuarding, run_changing_controls());
    ui->btn_cancel->setEnabled(true);
    history->pause();
    batchStart = history->current();
    statusLine->set_refusals_boxed(false);
    batch->start(paths);
}

void MyMainWindow::convert_waiting_file()
{
    if (batchWaiting.isEmpty() || !batch->active())
        return;
    batchWaiting.clear();
    start_conversion();
    // Refused by a check before it began: the next file.
    if (!is_converting())
        batch->file_refused(vemora::gui::reason_text(statusLine->status()));
}

vemora::gui::RunStatus MyMainWindow::counted(vemora::gui::RunStatus status) const
{
    if (batch->active()) {
        status.file_number = batch->number();
        status.file_count = batch->count();
    }
    return status;
}

void MyMainWindow::wire_centre()
{
    connect(centreFinder, &WindowCentre::search_failed, this, [this](const QString &reason) {
        ui->btn_auto_center->setEnabled(!is_converting());
        statusLine->refuse(vemora::gui::refused_status(reason));
    });
    connect(centreFinder, &WindowCentre::centre_found, this,
            [this](vemora::Point found, const std::optional<int> &detail, const QByteArrayList &why) {
                ui->btn_auto_center->setEnabled(!is_converting());
                if (!is_converting()) { // a run that started meanwhile keeps its centre
                    // The size first: the centre was fitted to it.
                    if (detail)
                        ui->textEdit_sq_size->setPlainText(QString::number(*detail));
                    take_centre(found);
                }
                statusLine->show_status(vemora::gui::centre_status(found.x, found.y, why));
            });
    connect(centreFinder, &WindowCentre::search_note, statusLine, &WindowStatus::tell);
    connect(centreFinder, &WindowCentre::picker_failed, this, [this](const QString &reason) {
        ui->btn_select_center->setEnabled(!is_converting());
        showdialog(reason);
    });
    connect(centreFinder, &WindowCentre::picker_picture, this, [this](const cv::Mat &bgr, const QSize &full) {
        ui->btn_select_center->setEnabled(!is_converting());
        auto picker = std::make_unique<Select_Center_window>(selected_language);
        picker->set_preview(bgr, full);
        connect(picker.get(), &Select_Center_window::centre_saved, this, &MyMainWindow::take_centre);
        // Replacing the held picker closes and destroys the earlier one.
        window = std::move(picker);
        window->location_on_the_screen();
        window->show();
    });
}

std::vector<QRadioButton *> MyMainWindow::colour_radios() const
{
    return colour_radios_of(*this);
}

std::vector<QRadioButton *> MyMainWindow::setting_radios() const
{
    std::vector<QRadioButton *> radios = colour_radios();
    radios.insert(radios.end(), {ui->radio_growth_linear, ui->radio_growth_exponential});
    return radios;
}

std::vector<QTextEdit *> MyMainWindow::number_fields() const
{
    return {ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
            ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row};
}

std::vector<QWidget *> MyMainWindow::run_changing_controls() const
{
    std::vector<QWidget *> controls{ui->btn_convert, ui->btn_browse, ui->btn_browse_output, ui->btn_select_center,
                                    ui->btn_auto_center};
    for (const char *step : {"btn_undo", "btn_redo"})
        if (auto *button = findChild<QWidget *>(QLatin1String(step)))
            controls.push_back(button);
    for (QRadioButton *radio : colour_radios())
        controls.push_back(radio);
    controls.insert(controls.end(), {ui->radio_growth_linear, ui->radio_growth_exponential, ui->checkBox_show_result,
                                     ui->checkBox_strip_metadata, ui->checkBox_svg_detail_image,
                                     ui->checkBox_detail_from_subject, ui->checkBox_follow_subject,
                                     ui->textEdit_select_img, ui->textEdit_select_center_x,
                                     ui->textEdit_select_center_y, ui->textEdit_sq_size,
                                     ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row});
    return controls;
}

void MyMainWindow::set_up_fields()
{
    // Return moves on to the next field, as Tab does; in the image field it
    // also confirms the typed path, as leaving the field does.
    for (QTextEdit *number : number_fields())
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

void MyMainWindow::set_up_preview()
{
    // A window made larger than its opening size gives all the room to the
    // preview: the settings keep the width they have at the opening size
    // (three fifths of the body, as the form divides it).
    const QMargins margins = ui->column_main->contentsMargins();
    const int body = kOpeningSize.width() - margins.left() - margins.right() - ui->row_body->spacing();
    ui->scroll_settings->setMaximumWidth(body * 3 / 5);
    ui->row_body->setStretch(0, 0);
    ui->row_body->setStretch(1, 1);
    const PreviewPlaces places{ui->tabs_side,
                               ui->tab_preview,
                               ui->column_preview,
                               ui->slider_frame,
                               ui->label_frame,
                               ui->row_frame,
                               {ui->bar_frame, ui->checkBox_follow_subject},
                               ui->textEdit_select_img,
                               number_fields(),
                               setting_radios()};
    link = new PreviewLink(places, *form, [this] { return layer_to_put; }, *this);
}

void MyMainWindow::set_up_history()
{
    std::vector<QTextEdit *> fields = number_fields();
    fields.insert(fields.begin(), ui->textEdit_select_img);
    const std::vector<QRadioButton *> radios = setting_radios();
    history = new WindowHistory(fields, radios, this);
    // In the header, before the languages, where an editor has them; their
    // captions and tooltips are said with the others.
    for (const auto &[name, caption] : {std::pair{"btn_undo", "Undo"}, std::pair{"btn_redo", "Redo"}}) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setEnabled(false);
        ui->row_header->insertWidget(ui->row_header->indexOf(ui->label_lang_eng), button);
    }
    auto *undo = findChild<QPushButton *>(QStringLiteral("btn_undo"));
    auto *redo = findChild<QPushButton *>(QStringLiteral("btn_redo"));
    connect(undo, &QPushButton::clicked, history, &WindowHistory::undo);
    connect(redo, &QPushButton::clicked, history, &WindowHistory::redo);
    // A field edited and not yet left can be undone too.
    const auto can_undo = [this, undo] {
        undo->setEnabled(!busy() && (history->stack().canUndo() || history->has_pending()));
    };
    connect(&history->stack(), &QUndoStack::canUndoChanged, undo, can_undo);
    for (QTextEdit *field : findChildren<QTextEdit *>())
        connect(field, &QTextEdit::textChanged, undo, can_undo);
    connect(&history->stack(), &QUndoStack::canRedoChanged, redo,
            [this, redo](bool can) { redo->setEnabled(!busy() && can); });
    connect(form, &WindowForm::fitted, history, &WindowHistory::record_with_picture);
    // Once the settings change, the last run's status no longer describes them.
    const auto changed = [this] {
        if (!busy())
            statusLine->settings_changed();
    };
    for (QTextEdit *field : fields)
        connect(field, &QTextEdit::textChanged, statusLine, changed);
    for (QRadioButton *radio : radios)
        connect(radio, &QRadioButton::toggled, statusLine, changed);
}

bool MyMainWindow::validate_inputs()
{
    if (const char *refusal = form->input_refusal()) {
        statusLine->refuse(vemora::gui::refused_by_check(refusal));
        return false;
    }
    return true;
}

void MyMainWindow::note_run_values(const vemora::NetParameters &net)
{
    center = net.center;
    det_area_size = net.det_area_size;
    pixel_size_incrementor = net.increment;
    if (net.first_row)
        first_layer_resolution = *net.first_row;
}

void MyMainWindow::start_conversion()
{
    if (is_converting() || (batch->active() && !batchWaiting.isEmpty()))
        return;
    WindowPreview &shown = link->shown();
    shown.reload_if_changed(imgPath);
    if (!validate_inputs())
        return;
    // Asked anew: the file may have changed since the preview read it.
    const bool video = vemora::media_kind_of(QFile::encodeName(imgPath).toStdString()) == vemora::MediaKind::Video;
    // The result windows of a run of several files would pile up: none open.
    vemora::ConversionRequest request
        = form->request(imgPath, output_dir, show_result() && !batch->active(), layer_to_put);
    if (video) {
        // A video's frames are not kept to be shown: there are too many.
        request.keep_pictures = false;
        if (ui->checkBox_follow_subject->isChecked())
            request.choose_center = WindowCentre::follower(ui->checkBox_detail_from_subject->isChecked());
    }
    conversion->begin(request, video, shown.shows_video() ? shown.frame_count() : 0);
    if (is_converting())
        note_run_values(request.net);
}

void MyMainWindow::cancel_conversion()
{
    if (batch->active()) {
        // The file under way ends unwritten, and the rest are not converted.
        conversion->cancel();
        batch->cancel();
        return;
    }
    if (!is_converting())
        return;
    conversion->cancel();
    emit run_ended();
}

void MyMainWindow::open_output_folder()
{
    statusLine->open_folder();
}

ResultPlaces MyMainWindow::result_places_now() const
{
    const QWidget &topLevel = *QWidget::window();
    const NetPreview &preview = link->preview();
    const QRect previewOnScreen(preview.mapToGlobal(QPoint(0, 0)), preview.size());
    return result_places(topLevel.frameGeometry(), previewOnScreen, available_area_of(topLevel));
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
        statusLine->refuse(
            vemora::gui::refused_by_check(QT_TRANSLATE_NOOP("MainWindow", "Please select image to proceed..!")));
        return;
    }
    ui->btn_auto_center->setEnabled(false);
    statusLine->show_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Finding));
    // A video's frame is searched as shown.
    centreFinder->find(link->shown().shows_video() ? QString() : imgPath,
                       form->net_parameters(layer_to_put).det_area_size,
                       ui->checkBox_detail_from_subject->isChecked());
}

void MyMainWindow::take_centre(vemora::Point chosen)
{
    center = chosen;
    ui->textEdit_select_center_x->setPlainText(QString::number(chosen.x));
    ui->textEdit_select_center_y->setPlainText(QString::number(chosen.y));
    history->record();
}

void MyMainWindow::browse_img_file()
{
    browse->browse_picture();
}

void MyMainWindow::browse_output_directory()
{
    browse->browse_folder();
}

void MyMainWindow::open_picture(const QString &path)
{
    ui->textEdit_select_img->setPlainText(path);
    history->record();
    browse->note_picture(path);
    picture_chosen(path);
}

void MyMainWindow::picture_chosen(const QString &path)
{
    form->picture_chosen(path);
    // A picture already loaded fits the fields now; otherwise its load does.
    fit_fields_to_picture();
}

void MyMainWindow::fit_fields_to_picture()
{
    if (is_converting())
        return;
    const WindowPreview &shown = link->shown();
    form->picture_loaded(shown.loaded_picture(), shown.loaded_size(), shown.shows_video());
}

void MyMainWindow::offer_show_result()
{
    // A video's mosaic is a video: there is no picture to show after its run.
    QCheckBox *showResult = ui->checkBox_show_result;
    const bool video = link->shown().shows_video();
    if (!busy())
        showResult->setEnabled(!video);
    showResult->setToolTip(video ? QCoreApplication::translate(
                                       "MainWindow", "A video's mosaic is a video: open it from its folder after the run")
                                 : QString());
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
    form->suit_increment_to_growth();
}

void MyMainWindow::showdialog(const QString &message_txt)
{
    statusLine->tell(message_txt);
}

void MyMainWindow::showdialog(const char *message)
{
    statusLine->tell(QCoreApplication::translate("MainWindow", message));
}

void MyMainWindow::say_own_captions()
{
    // Tooltips, field hints and the tagline, as the form has them.
    ui->retranslateUi(this);
    statusLine->say_again();
    offer_show_result();
    link->say_captions(languages->translation() == QLatin1String("vemora_de"));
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

bool MyMainWindow::is_converting() const
{
    return conversion->running();
}

bool MyMainWindow::busy() const
{
    return is_converting() || (batch && batch->active());
}

bool MyMainWindow::worker_busy() const
{
    return conversion->worker_busy();
}

bool MyMainWindow::shows_video() const
{
    return link->shown().shows_video();
}

long long MyMainWindow::shown_frame() const
{
    return link->shown().shown_frame();
}

PictureStore &MyMainWindow::picture_store() const
{
    return link->shown().picture_store();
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
