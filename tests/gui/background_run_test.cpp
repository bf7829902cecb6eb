// SPDX-License-Identifier: GPL-3.0-or-later
// A conversion on the worker thread: the event loop keeps turning through a
// large run, both bars start at 0, Cancel ends a run at once and nothing of
// it is written, a run started meanwhile waits for the cancelled one's last
// step, closing the window cancels, and the result windows open after the
// run without holding the window.
#include "window/result_windows.h"
#include "window/window_entry.h"
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <map>

class BackgroundRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void largeRun_eventLoopKeepsTurning();
    void nextRun_startsBothBarsAtZero();
    void cancel_endsAtOnceAndWritesNothing_data();
    void cancel_endsAtOnceAndWritesNothing();
    void runAfterCancel_waitsForTheCancelledStepThenWrites();
    void closingTheWindow_cancelsAndWritesNothing();
    void showResult_opensWindowsOnceTheRunHasEnded();
    void resultPlaces_besideTheWindowOrOverThePreview_data();
    void resultPlaces_besideTheWindowOrOverThePreview();

private:
    QTemporaryDir pictures;
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

// Both pictures are named photo.png, so their outputs share names.
QString small_picture(const QTemporaryDir &pictures) { return pictures.filePath("small/photo.png"); }
QString large_picture(const QTemporaryDir &pictures) { return pictures.filePath("large/photo.png"); }

// A fine net on the large picture: rings of blocks one pixel wide at first.
FormInput large_run(const QTemporaryDir &pictures)
{
    return {large_picture(pictures), "3000", "3000", "100", "1.01", "1"};
}

FormInput small_run(const QTemporaryDir &pictures)
{
    return {small_picture(pictures), "80", "60", "20", "1.5", "4"};
}

QProgressBar *bar(const MyMainWindow &window, const char *name)
{
    return window.findChild<QProgressBar *>(name);
}

std::map<QString, QByteArray> files_in(const QString &folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents[name] = file.readAll();
    }
    return contents;
}

// The controls a run disables, which must all be back after it.
const char *const kRunControls[] = {
    "btn_convert", "btn_browse", "btn_browse_output", "btn_select_center", "radio_most_frequent",
    "radio_random", "radio_average", "radio_growth_linear", "radio_growth_exponential", "checkBox_show_result",
    "textEdit_select_img", "textEdit_select_center_x", "textEdit_select_center_y", "textEdit_sq_size",
    "textEdit_pixel_incrementor", "textEdit_resol_first_row"};

QStringList disabled_run_controls(const MyMainWindow &window)
{
    QStringList disabled;
    for (const char *name : kRunControls) {
        if (!window.findChild<QWidget *>(name)->isEnabled())
            disabled << name;
    }
    return disabled;
}

} // namespace

void BackgroundRunTest::initTestCase()
{
    QVERIFY(pictures.isValid());
    QVERIFY(QDir(pictures.path()).mkpath("small") && QDir(pictures.path()).mkpath("large"));
    vemora::testing::save_picture(small_picture(pictures).toStdString(), vemora::testing::make_photo_like(160, 120));
    vemora::testing::save_picture(large_picture(pictures).toStdString(), vemora::testing::make_photo_like(6000, 6000));
}

void BackgroundRunTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void BackgroundRunTest::largeRun_eventLoopKeepsTurning()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, large_run(pictures));
    QList<int> netValues;
    connect(bar(window, "progressBar_net_gen"), &QProgressBar::valueChanged, &window,
            [&](int value) { netValues << value; });

    // A timer that fires whenever the loop is free; a run on the loop's own
    // thread would let it fire at most once per step.
    int ticksDuringRun = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &window, [&] {
        if (window.is_converting()) {
            ++ticksDuringRun;
            longestGap = std::max(longestGap, sinceTick.restart());
        }
    });
    ticker.start(5);
    sinceTick.start();
    QVERIFY(convert_and_wait(window));

    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QVERIFY2(ticksDuringRun > 20, qPrintable(QString::number(ticksDuringRun)));
    qInfo("timer ticks during the run: %d, longest gap between them: %lld ms", ticksDuringRun, longestGap);
    // The net bar climbs through the rings to 100.
    QVERIFY(std::is_sorted(netValues.begin(), netValues.end()));
    QVERIFY(std::any_of(netValues.begin(), netValues.end(), [](int value) { return value > 0 && value < 100; }));
    QCOMPARE(netValues.last(), 100);
    QVERIFY(QFile::exists("Output/photo_color_output.png"));
}

void BackgroundRunTest::nextRun_startsBothBarsAtZero()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, small_run(pictures));
    QVERIFY(convert_and_wait(window));
    QCOMPARE(bar(window, "progressBar_net_gen")->value(), 100);
    QCOMPARE(bar(window, "progressBar_color_appl")->value(), 100);

    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QCOMPARE(bar(window, "progressBar_net_gen")->value(), 0);
    QCOMPARE(bar(window, "progressBar_color_appl")->value(), 0);

    // Every change of either bar during the run, as (net, colour).
    QList<QPair<int, int>> seen;
    auto record = [&] {
        seen << qMakePair(bar(window, "progressBar_net_gen")->value(), bar(window, "progressBar_color_appl")->value());
    };
    connect(bar(window, "progressBar_net_gen"), &QProgressBar::valueChanged, &window, record);
    connect(bar(window, "progressBar_color_appl"), &QProgressBar::valueChanged, &window, record);
    QVERIFY(ended.wait(120'000));

    QVERIFY(log.messages.isEmpty());
    QVERIFY(seen.size() >= 2);
    for (const auto &[net, colour] : seen) {
        // The colour bar stays at 0 until the net is built.
        if (net < 100)
            QCOMPARE(colour, 0);
    }
    QCOMPARE(seen.last(), qMakePair(100, 100));
}

void BackgroundRunTest::cancel_endsAtOnceAndWritesNothing_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("while the picture decodes") << "decoding";
    QTest::newRow("while the net is built") << "net";
    QTest::newRow("while the blocks are coloured") << "colour";
}

void BackgroundRunTest::cancel_endsAtOnceAndWritesNothing()
{
    QFETCH(QString, moment);
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, small_run(pictures));
    QVERIFY(convert_and_wait(window));
    const std::map<QString, QByteArray> earlier = files_in("Output");
    QCOMPARE(earlier.size(), std::size_t{4});

    fill_form(window, large_run(pictures));
    auto *cancel = window.findChild<QPushButton *>("btn_cancel");
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QVERIFY(window.is_converting() && cancel->isEnabled());
    if (moment == "net")
        QTRY_VERIFY_WITH_TIMEOUT(bar(window, "progressBar_net_gen")->value() > 0, 120'000);
    if (moment == "colour")
        QTRY_VERIFY_WITH_TIMEOUT(bar(window, "progressBar_color_appl")->value() > 0, 120'000);
    QVERIFY(window.is_converting());
    QTest::mouseClick(cancel, Qt::LeftButton);

    // At once: the run has ended, the controls are back, the bars at 0.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!window.is_converting());
    QCOMPARE(disabled_run_controls(window), QStringList());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(bar(window, "progressBar_net_gen")->value(), 0);
    QCOMPARE(bar(window, "progressBar_color_appl")->value(), 0);
    const QString cancelled = "Conversion cancelled; nothing was written.";
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(), cancelled);

    // Once the worker has let go, nothing of the run shows or was written.
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker_busy(), 120'000);
    QCoreApplication::processEvents();
    QCOMPARE(bar(window, "progressBar_net_gen")->value(), 0);
    QCOMPARE(bar(window, "progressBar_color_appl")->value(), 0);
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(), cancelled);
    QCOMPARE(ended.size(), 1);
    QVERIFY(files_in("Output") == earlier);
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
}

void BackgroundRunTest::runAfterCancel_waitsForTheCancelledStepThenWrites()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, large_run(pictures));
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    QVERIFY(window.worker_busy()); // the large picture still decodes

    fill_form(window, small_run(pictures));
    QVERIFY(convert_and_wait(window));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QCOMPARE(files_in("Output").size(), std::size_t{4});
    for (const char *png : {"Output/photo_net.png", "Output/photo_color_output.png", "Output/Output_color.png"}) {
        const cv::Mat written = cv::imread(png, cv::IMREAD_UNCHANGED);
        QVERIFY2(written.cols == 160 && written.rows == 120, png);
    }
    QVERIFY(window.findChild<QLabel *>("label_status")->text().startsWith("Written to "));
}

void BackgroundRunTest::closingTheWindow_cancelsAndWritesNothing()
{
    {
        QStackedWidget container;
        auto *window = new MyMainWindow;
        MessageLog log(*window);
        set_up_container(container, window);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        fill_form(*window, large_run(pictures));
        QTest::mouseClick(window->findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(bar(*window, "progressBar_net_gen")->value() > 0, 120'000);

        container.close();
        QVERIFY(!window->is_converting());
        QVERIFY(log.messages.isEmpty());
        // The container goes here, and the window waits for the worker's step.
    }
    QVERIFY(QDir("Output").exists());
    QCOMPARE(files_in("Output").size(), std::size_t{0});
}

void BackgroundRunTest::showResult_opensWindowsOnceTheRunHasEnded()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, small_run(pictures));
    window.findChild<QCheckBox *>("checkBox_show_result")->setChecked(true);
    QVERIFY(convert_and_wait(window));

    QVERIFY(log.messages.isEmpty());
    QVERIFY(window.result_windows().any_open());
    QVERIFY(!window.is_converting());
    QCOMPARE(disabled_run_controls(window), QStringList());

    // A key pressed in one of them closes both.
    QWidget *shown = nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible() && candidate->windowTitle() == "colorOutput")
            shown = candidate;
    }
    QVERIFY(shown);
    QTest::keyClick(shown, Qt::Key_Q);
    QTRY_VERIFY(!window.result_windows().any_open());

    // Open again after the next run; closing one with the mouse closes both.
    QVERIFY(convert_and_wait(window));
    QVERIFY(window.result_windows().any_open());
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowTitle() == "Input")
            candidate->close();
    }
    QTRY_VERIFY(!window.result_windows().any_open());
}

void BackgroundRunTest::resultPlaces_besideTheWindowOrOverThePreview_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QRect>("expectedArea"); // what the two places share out
    const QRect preview(500, 100, 560, 900);
    QTest::newRow("room on the right") << QRect(0, 0, 2560, 1440) << QRect(0, 0, 1100, 1080)
                                       << QRect(1100, 0, 1460, 1440);
    QTest::newRow("more room on the left") << QRect(0, 0, 1920, 1080) << QRect(700, 0, 1100, 1080)
                                           << QRect(0, 0, 700, 1080);
    QTest::newRow("no room beside it") << QRect(0, 0, 1366, 1080) << QRect(50, 0, 1100, 1080) << preview;
}

void BackgroundRunTest::resultPlaces_besideTheWindowOrOverThePreview()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, mainFrame);
    QFETCH(QRect, expectedArea);
    const ResultPlaces places = result_places(mainFrame, QRect(500, 100, 560, 900), screen);
    QCOMPARE(places.colour | places.input, expectedArea);
    QVERIFY(!places.colour.intersects(places.input));
    QVERIFY(!places.colour.isEmpty() && !places.input.isEmpty());
    // Beside the window they leave it alone entirely; over it, only the preview is covered.
    if (expectedArea != QRect(500, 100, 560, 900))
        QVERIFY(!places.colour.intersects(mainFrame) && !places.input.intersects(mainFrame));
}

QTEST_MAIN(BackgroundRunTest)
#include "background_run_test.moc"
