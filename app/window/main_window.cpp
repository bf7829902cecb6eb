// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include "captions.h"
#include "picture_drop.h"
#include "status_line.h"
#include "window/result_windows.h"
#include "run/run_host.h"
#include "picker/press_router.h"
#include "picker/otherClass.h"
#include "ui_dashboard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

void show_info_box(const QString &message_txt)
{
    QMessageBox box(QMessageBox::Information, "Info", message_txt);
    box.exec();
}

QString picture_dialog(const QString &folder)
{
    return QFileDialog::getOpenFileName(nullptr, "Open a file", folder, "Image Files (*.*)");
}

QString folder_dialog(const QString &folder)
{
    return QFileDialog::getExistingDirectory(nullptr, "Select Folder", folder);
}

void open_in_file_manager(const QUrl &folder)
{
    QDesktopServices::openUrl(folder);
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
    runPool.setMaxThreadCount(1);

    selected_language = "English";
    dict_eng_german = vemora::gui::make_dict_eng_german();
    text_how_to_use_eng = vemora::gui::help_text_english();
    text_how_to_use_german = vemora::gui::help_text_german();

    btngroup1 = new QButtonGroup(this);
    btngroup1->addButton(ui->radio_most_frequent);
    btngroup1->addButton(ui->radio_random);
    btngroup1->addButton(ui->radio_average);

    // Checked before the handlers are connected, so start-up runs none of them.
    ui->radio_most_frequent->setChecked(true);
    ui->radio_growth_exponential->setChecked(true);
    wire_controls();
    set_up_preview();
    keep_status_line_steady(*ui->label_status);

    ui->textEdit_save_dir->setPlainText("Output");
    imgPath = ui->textEdit_select_img->toPlainText();
    output_dir = ui->textEdit_save_dir->toPlainText();
    layer_to_put = 99999;
    // The stored settings start out in line with the checked radios.
    color_selection_type = "MaxColor";
    growth_type = "Exponential";
}

MyMainWindow::~MyMainWindow()
{
    // The run reports to this window: it must end before the window goes.
    if (activeHost)
        activeHost->cancel();
    runPool.waitForDone();
}

void MyMainWindow::wire_controls()
{
    connect(ui->btn_browse, &QPushButton::clicked, this, &MyMainWindow::browse_img_file);
    connect(ui->btn_convert, &QPushButton::clicked, this, &MyMainWindow::start_conversion);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &MyMainWindow::cancel_conversion);
    connect(ui->btn_open_folder, &QPushButton::clicked, this, &MyMainWindow::open_output_folder);
    connect(ui->btn_select_center, &QPushButton::clicked, this, &MyMainWindow::select_center);
    connect(ui->btn_auto_center, &QPushButton::clicked, this, &MyMainWindow::auto_center);
    for (QRadioButton *radio : {ui->radio_most_frequent, ui->radio_random, ui->radio_average})
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::set_color_application_type);
    for (QRadioButton *radio : {ui->radio_growth_linear, ui->radio_growth_exponential})
        connect(radio, &QRadioButton::toggled, this, &MyMainWindow::checkGrowthType);
    connect(ui->btn_browse_output, &QPushButton::clicked, this, &MyMainWindow::browse_output_directory);
    new PressRouter(ui->label_lang_german, [this](QMouseEvent *event) { german_lang_application(event); });
    new PressRouter(ui->label_lang_eng, [this](QMouseEvent *event) { eng_lang_application(event); });
    // As Browse, and refused like Browse while a run disables the field.
    new PictureDrop(*this, *ui->textEdit_select_img, [this](const QString &path) { open_picture(path); });

    // The run converts exactly the picture the image field shows, typed or browsed.
    connect(ui->textEdit_select_img, &QTextEdit::textChanged, this,
            [this] { imgPath = ui->textEdit_select_img->toPlainText(); });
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
}

void MyMainWindow::browse_output_directory()
{
    // A cancelled dialog means the working directory, as it always has.
    output_dir = choose_output_folder(lastOutputFolder);
    if (!output_dir.isEmpty())
        lastOutputFolder = output_dir;
    ui->textEdit_save_dir->setPlainText(output_dir);
}

void MyMainWindow::set_color_application_type()
{
    if (ui->radio_most_frequent->isChecked())
        color_selection_type = "MaxColor";
    else if (ui->radio_random->isChecked())
        color_selection_type = "Random";
    else if (ui->radio_average->isChecked())
        color_selection_type = "Average";
}

void MyMainWindow::checkGrowthType()
{
    if (ui->radio_growth_exponential->isChecked())
        growth_type = "Exponential";
    else if (ui->radio_growth_linear->isChecked())
        growth_type = "Linear";
}

void MyMainWindow::showdialog(const QString &message_txt)
{
    message_sink(message_txt);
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
