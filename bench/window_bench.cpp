// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a large photo, driving its real widgets on Qt's offscreen
// platform: how long after the picture is chosen the preview shows it, an
// Auto press answers, the centre picker opens, and a typed field change is
// redrawn, each beside decoding the picture whole in the same run.
//
//   vemora-window-bench [RUNS] [PICTURE]
//
// Where PICTURE does not exist, draws a photo-like 12000 x 9000 JPEG there
// (gradients, shapes, sensor grain); without PICTURE, into a temporary folder
// that goes afterwards.
#include "input/picture_input.h"
#include "../input/jpeg_eighth.h"
#include "picker/otherClass.h"
#include "preview/net_preview.h"
#include "preview/net_preview_sketch.h"
#include "preview/picture_store.h"
#include "support/picture_factory.h"
#include "window/main_window.h"
#include "util/opencv_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

QTextEdit *field(const MyMainWindow &window, const char *name) { return window.findChild<QTextEdit *>(name); }

// Runs the event loop until done() holds; the milliseconds since the timer started.
double wait_until(const QElapsedTimer &since, const std::function<bool()> &done)
{
    QTimer tick;
    tick.start(1); // wakes the loop to look again
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(since.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

// An exponential net on the picture with about this many blocks.
vemora::NetParameters net_of_about(vemora::ImageSize full, std::int64_t blocks)
{
    vemora::NetParameters params;
    params.center = {full.width / 2, full.height / 2};
    params.det_area_size = 300;
    params.first_row = 3;
    params.growth_type = vemora::GrowthType::Exponential;
    double low = 1.00001, high = 3;
    for (int i = 0; i < 60; ++i) {
        params.increment = (low + high) / 2;
        const auto sketch = vemora::preview::sketch_net(full, params, 0);
        if (!sketch.problem && sketch.plan.blocks > blocks)
            low = params.increment;
        else
            high = params.increment;
    }
    params.increment = high;
    return params;
}

// Notes that the watched widget was painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct Window {
    Window()
    {
        window.show();
        preview = window.findChild<NetPreview *>("preview");
    }
    MyMainWindow window;
    NetPreview *preview = nullptr;
};

void fill(Window &w, const QString &picture, const vemora::NetParameters &params)
{
    field(w.window, "textEdit_select_center_x")->setPlainText(QString::number(params.center.x));
    field(w.window, "textEdit_select_center_y")->setPlainText(QString::number(params.center.y));
    field(w.window, "textEdit_sq_size")->setPlainText(QString::number(params.det_area_size));
    field(w.window, "textEdit_resol_first_row")->setPlainText(QString::number(*params.first_row));
    field(w.window, "textEdit_pixel_incrementor")->setPlainText(QString::number(params.increment, 'g', 10));
    field(w.window, "textEdit_select_img")->setPlainText(picture);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vemora::install_pixel_ceiling();
    vemora::set_up_opencv(); // as the window does
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir folder;
    QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.filePath("photo-12000x9000.jpg");
    if (!QFileInfo::exists(picture)) {
        std::printf("drawing %s ...\n", qPrintable(picture));
        std::fflush(stdout);
        cv::imwrite(picture.toStdString(), vemora::testing::make_photo_like(12000, 9000), {cv::IMWRITE_JPEG_QUALITY, 93});
    }
    const vemora::DecodedPicture probe = vemora::decode_picture(picture.toStdString());
    if (!probe) {
        std::fprintf(stderr, "vemora-window-bench: %s\n", probe.problem().text().c_str());
        return 1;
    }
    const vemora::ImageSize full{probe.value().rows, probe.value().cols};
    std::printf("picture %d x %d, %.1f MB; offscreen screen %d x %d; %d runs, medians\n", full.width, full.height,
                static_cast<double>(QFileInfo(picture).size()) / 1e6,
                QGuiApplication::primaryScreen()->size().width(), QGuiApplication::primaryScreen()->size().height(), runs);
    const vemora::NetParameters params = net_of_about(full, 100'000);

    std::vector<double> whole, libjpegEighth, ourEighth, shown, autoBusy, autoIdle, picker, change;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const vemora::DecodedPicture decoded = vemora::decode_picture(picture.toStdString());
        whole.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // The decode the preview stands on, by libjpeg at 1/8 and by the two threads.
        timer.restart();
        const cv::Mat eighth = cv::imread(picture.toStdString(), cv::IMREAD_REDUCED_COLOR_8);
        libjpegEighth.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const std::optional<cv::Mat> twoThreads = vemora::decode_jpeg_eighth(picture.toStdString());
        ourEighth.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (eighth.empty() || !twoThreads)
            std::printf("an eighth could not be decoded\n");

        timer.restart();
        const ScreenPicture copy = load_screen_picture(picture, QSize(800, 600), 1e6);
        if (run == 0)
            std::printf("screen copy alone: %.0f ms, %d x %d\n", static_cast<double>(timer.nsecsElapsed()) / 1e6,
                        copy.copy.width(), copy.copy.height());

        Window w;
        fill(w, QString(), params);
        settle();
        // A file that has changed since it was last decoded, so that no
        // decode kept from before serves the window.
        ::utimensat(AT_FDCWD, QFile::encodeName(picture).constData(), nullptr, 0);
        // Chosen: the preview shows the picture with its net.
        timer.restart();
        field(w.window, "textEdit_select_img")->setPlainText(picture);
        wait_until(timer, [&] { return w.preview->has_picture(); });
        w.preview->repaint();
        shown.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        auto press_auto = [&] {
            auto *button = w.window.findChild<QPushButton *>("btn_auto_center");
            field(w.window, "textEdit_select_center_x")->clear();
            timer.restart();
            button->click();
            return wait_until(timer, [&] {
                return button->isEnabled() && !field(w.window, "textEdit_select_center_x")->toPlainText().isEmpty();
            });
        };
        // At once, while the full picture is still read for close zooms; then once that is done.
        autoBusy.push_back(press_auto());
        settle();
        autoIdle.push_back(press_auto());
        settle();

        w.window.window.reset();
        timer.restart();
        w.window.findChild<QPushButton *>("btn_select_center")->click();
        picker.push_back(wait_until(timer, [&] { return w.window.window && w.window.window->isVisible(); }));
        w.window.window.reset();
        settle();

        // A typed centre: the preview waits a moment after typing, then draws
        // the new net; timed until that drawing has ended.
        field(w.window, "textEdit_select_center_x")->setPlainText(QString::number(params.center.x));
        settle();
        QTest::qWait(100);
        PaintWatch watch;
        w.preview->installEventFilter(&watch);
        timer.restart();
        field(w.window, "textEdit_select_center_x")->setPlainText(QString::number(params.center.x + 37));
        change.push_back(wait_until(timer, [&] { return watch.painted; }));
        w.preview->removeEventFilter(&watch);
        if (run == 0)
            std::printf("net: %s\n", qPrintable(w.preview->status_text()));
        settle();
    }
    const double base = median(whole);
    std::printf("%-52s %9s %7s %7s\n", "", "ms", "ratio", "target");
    std::printf("%-52s %9.0f %7.2f %7s\n", "decode the picture whole", base, 1.0, "");
    std::printf("%-52s %9.0f %7.3f %7s\n", "libjpeg's decode at 1/8", median(libjpegEighth), median(libjpegEighth) / base, "");
    std::printf("%-52s %9.0f %7.3f %7s\n", "the eighth read by two threads", median(ourEighth), median(ourEighth) / base, "");
    std::printf("%-52s %9.0f %7.3f %7s\n", "preview shown after the picture is chosen", median(shown), median(shown) / base, "0.35");
    std::printf("%-52s %9.0f %7.3f %7s\n", "Auto, copy shown, full picture still being read", median(autoBusy),
                median(autoBusy) / base, "0.15");
    std::printf("%-52s %9.0f %7.3f %7s\n", "Auto, copy shown, window idle", median(autoIdle), median(autoIdle) / base, "0.15");
    std::printf("%-52s %9.0f %7.3f %7s\n", "centre picker open", median(picker), median(picker) / base, "0.35");
    std::printf("%-52s %9.1f %7s %7s\n", "field change redrawn (incl. the wait after typing)", median(change), "", "50 ms");
    return 0;
}
