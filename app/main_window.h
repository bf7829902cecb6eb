#pragma once

#include "net/geometry.h"
#include "conversion/conversion.h"
#include "net/host_window.h"

#include <QMainWindow>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QMouseEvent;
class QWidget;
class Select_Center_window;
namespace Ui {
class MainWindow;
}

// The one main window: the form, the settings its controls choose, the
// conversion run and the caption switch. It is also the host window that
// the conversion reports its progress to.
class MyMainWindow : public QMainWindow, public vemora::HostWindow {
    Q_OBJECT

public:
    MyMainWindow();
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

    QMap<QString, QString> dict_eng_german;
    QString text_how_to_use_eng;
    QString text_how_to_use_german;

    // Every message for the user goes here. By default it shows a modal
    // "Info" box; tests replace it to read the message without a click.
    std::function<void(const QString &)> message_sink;

    void showdialog(const QString &message_txt);
    bool validate_inputs();
    void retranslateUi();
    void retranslateUi_german();
    void german_lang_application(QMouseEvent *event);
    void eng_lang_application(QMouseEvent *event);

    // Whether a conversion is in progress (including the wait on the result windows).
    bool is_converting() const { return converting; }

    void set_net_progress(int rings_done, int rings_total) override;
    void set_color_progress(int value) override;
    void step_started(vemora::ConversionStep step) override;
    // Whether the result windows open after a run.
    bool show_result() const;

    // Puts a picture's path into the image field, as Browse does.
    void open_picture(const QString &path);

public slots:
    void browse_img_file();
    void browse_output_directory();
    void select_center();
    void set_color_application_type();
    void checkGrowthType();
    void start_conversion();
    // Writes a centre chosen in the picker into the centre and its fields.
    void take_centre(vemora::Point chosen);

private:
    void wire_controls();
    // Reads the parameter fields into the window's fields and the request.
    vemora::ConversionRequest request_from_form();
    std::vector<QWidget *> run_changing_controls() const;
    void apply_captions(bool german);
    QWidget *caption_widget(const char *objectName) const;

    std::unique_ptr<Ui::MainWindow> ui;
    bool converting = false;
};
