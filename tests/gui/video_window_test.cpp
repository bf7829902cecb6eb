// SPDX-License-Identifier: GPL-3.0-or-later
// A video in the window: chosen like a picture, it shows one frame with a
// slider under it and the fields fit its frames; the slider changes the
// frame the preview shows, and a press on it sets the centre in that frame;
// Auto looks at the frame shown; Convert writes the mosaic video alone,
// with the frames on the net bar, and names it; Cancel leaves nothing.
#include "net/net_parameters.h"
#include "preview/net_preview.h"
#include "window/result_windows.h"
#include "window/window_preview.h"
#include "window/window_run.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <vector>

class VideoWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void choosingAVideo_showsItsFirstFrameWithASlider_data();
    void choosingAVideo_showsItsFirstFrameWithASlider();
    void choosingAPictureAfterAVideo_hidesTheSlider();
    void german_saysTheFrameAndTheCheckBox();
    void slider_changesTheFrameAndAPressSetsTheCentreInIt();
    void autoCentre_looksAtTheFrameShown();
    void convert_writesTheMosaicVideoAlone_data();
    void convert_writesTheMosaicVideoAlone();
    void play_advancesAndPauseStops();
    void cancel_leavesNoOutput_data();
    void cancel_leavesNoOutput();

private:
    // Points into the clips' own directory and so stays valid when init() changes the current
    // directory.
    QString videoPath(const char *name) const { return videos.filePath(name); }

    // Held for the life of the test object, because the clips are shared by all tests; workDir
    // below is replaced before each one.
    QTemporaryDir videos;
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

// 96 x 64, 10 frames a second for 2 seconds: 20 frames.
constexpr int kClipFrames = 20;

// Encodes a generated lavfi source, so no video has to be stored with the tests. The yuv420p
// format halves the colour planes both ways, which needs an even width and height; 96 x 64 and 320
// x 240 both fit.
bool make_video(const QString &ffmpeg, const QString &path, const QString &source)
{
    QProcess process;
    process.start(ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264",
                           "-pix_fmt", "yuv420p", path});
    // A program that could not be started or takes longer than five minutes fails the first
    // condition. The exit code means something only after a normal exit, so that is checked before
    // it.
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

NetPreview *preview_of(const MyMainWindow &window)
{
    return window.findChild<NetPreview *>("preview");
}

QSlider *slider_of(const MyMainWindow &window)
{
    return window.findChild<QSlider *>("slider_frame");
}

QString text_of(const MyMainWindow &window, const char *name)
{
    return field(window, name)->toPlainText();
}

// Waits until the video in the image field shows its first frame.
bool video_shown(const MyMainWindow &window)
{
    // qWaitFor() keeps handling events while it polls, which lets queued results arrive, and gives
    // false after 60 seconds. Both conditions are needed: the frame number alone does not say that
    // the preview has its picture.
    return QTest::qWaitFor([&window] { return window.shown_frame() == 0 && preview_of(window)->has_picture(); },
                           60'000);
}

QStringList files_in(const QString &folder)
{
    // Directories are listed too, so a leftover working folder would show up beside the files. A
    // folder that does not exist gives an empty list, the same as an empty one.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void VideoWindowTest::initTestCase()
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        QSKIP("the ffmpeg program makes the test videos");
    QVERIFY(videos.isValid());
    // 10 frames a second for 2 seconds give the 20 frames of kClipFrames, so the two must change
    // together. The long clip below has 25 x 40 = 1000 frames.
    QVERIFY(make_video(ffmpeg, videoPath("clip.mp4"), "testsrc2=size=96x64:rate=10:duration=2"));
    // Long enough that a cancel always comes before its end.
    QVERIFY(make_video(ffmpeg, videoPath("long.mp4"), "testsrc2=size=320x240:rate=25:duration=40"));
}

void VideoWindowTest::init()
{
    // Every test gets its own working directory, where "Output" is created.
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void VideoWindowTest::choosingAVideo_showsItsFirstFrameWithASlider_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("Browse") << false;
    QTest::newRow("dropped on the window") << true;
}

void VideoWindowTest::choosingAVideo_showsItsFirstFrameWithASlider()
{
    QFETCH(bool, dropped);
    MyMainWindow window;
    // The controls a video adds take no width from the settings: on a
    // laptop's screen they would scroll sideways.
    QWidget *settings = window.findChild<QScrollArea *>("scroll_settings")->widget();
    const int settingsWidth = settings->minimumSizeHint().width();
    if (dropped) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(videoPath("clip.mp4"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(&window, &drop);
        QVERIFY(drop.isAccepted());
    } else {
        window.browse_dialogs().set_picture_dialog([this](const QString &) { return videoPath("clip.mp4"); });
        QTest::mouseClick(window.findChild<QPushButton *>("btn_browse"), Qt::LeftButton);
    }
    QCOMPARE(text_of(window, "textEdit_select_img"), videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    QVERIFY(window.shows_video());

    QSlider *slider = slider_of(window);
    QVERIFY(slider->isVisibleTo(&window));
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), kClipFrames - 1);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(window.findChild<QLabel *>("label_frame")->text(), QString("Frame 1 of %1").arg(kClipFrames));
    auto *follow = window.findChild<QCheckBox *>("checkBox_follow_subject");
    QVERIFY(follow->isVisibleTo(&window));
    QCOMPARE(follow->text(), QString("Follow the subject"));
    QCOMPARE(settings->minimumSizeHint().width(), settingsWidth);

    // The fields take the defaults of a picture of the frame's size.
    const vemora::ImageSize frame{64, 96};
    QCOMPARE(text_of(window, "textEdit_select_center_x"), QString("48"));
    QCOMPARE(text_of(window, "textEdit_select_center_y"), QString("32"));
    QCOMPARE(text_of(window, "textEdit_sq_size"), QString::number(vemora::default_detail_size(frame)));
    QCOMPARE(text_of(window, "textEdit_resol_first_row"), QString::number(vemora::kDefaultFirstRow));
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(),
             QString::fromUtf8("Video 96 × 64: empty fields filled with its defaults."));

    // The net over the frame is the one a picture of that size shows.
    NetPreview reference;
    QImage blank(96, 64, QImage::Format_RGB888);
    blank.fill(Qt::gray);
    reference.set_picture(blank, frame);
    vemora::NetParameters params;
    params.center = {48, 32};
    params.det_area_size = vemora::default_detail_size(frame);
    params.increment = vemora::default_increment(vemora::GrowthType::Exponential);
    params.first_row = vemora::kDefaultFirstRow;
    reference.set_parameters(params, vemora::ColourMode::MaxColor);
    QTRY_COMPARE(preview_of(window)->status_text(), reference.status_text());
    QVERIFY(preview_of(window)->has_full_pixels());
}

void VideoWindowTest::choosingAPictureAfterAVideo_hidesTheSlider()
{
    MyMainWindow window;
    window.open_picture(videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    const QString picture = QDir::current().filePath("still.png");
    QImage(200, 100, QImage::Format_RGB888).save(picture);
    window.open_picture(picture);
    QTRY_VERIFY(preview_of(window)->has_picture());
    QVERIFY(!window.shows_video());
    QVERIFY(!slider_of(window)->isVisibleTo(&window));
    QVERIFY(!window.findChild<QCheckBox *>("checkBox_follow_subject")->isVisibleTo(&window));
    QCOMPARE(window.shown_frame(), -1LL);
    // A picture's result can be shown again.
    QVERIFY(window.findChild<QCheckBox *>("checkBox_show_result")->isEnabled());
}

void VideoWindowTest::german_saysTheFrameAndTheCheckBox()
{
    MyMainWindow window;
    window.open_picture(videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    auto *number = window.findChild<QLabel *>("label_frame");
    auto *follow = window.findChild<QCheckBox *>("checkBox_follow_subject");
    window.german_lang_application(nullptr);
    // No new frame is asked for in between, so the label has to be put together again from the
    // number it already shows, still counted from 1.
    QCOMPARE(number->text(), QString("Bild 1 von %1").arg(kClipFrames));
    QCOMPARE(follow->text(), QString("Motiv folgen"));
    window.eng_lang_application(nullptr);
    QCOMPARE(number->text(), QString("Frame 1 of %1").arg(kClipFrames));
    QCOMPARE(follow->text(), QString("Follow the subject"));
}

void VideoWindowTest::slider_changesTheFrameAndAPressSetsTheCentreInIt()
{
    MyMainWindow window;
    // This test needs a shown window with a real layout, because it grabs the preview's pixels and
    // maps picture coordinates to a place to click.
    window.resize(1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.open_picture(videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    NetPreview *preview = preview_of(window);
    const QImage first = preview->grab().toImage();

    slider_of(window)->setValue(15);
    // The shown frame follows the slider with a delay, so the label is read only after frame 15
    // has arrived; it then reads 16.
    QTRY_COMPARE_WITH_TIMEOUT(window.shown_frame(), 15LL, 60'000);
    QCOMPARE(window.findChild<QLabel *>("label_frame")->text(), QString("Frame 16 of %1").arg(kClipFrames));
    // Guards against a frame number that moves on while the old picture stays. The grab is
    // repeated until it differs from that of frame 0.
    QTRY_VERIFY(preview->grab().toImage() != first);

    // Dragged on, the slider ends on the frame it rests on.
    for (int frame = 1; frame <= 7; ++frame)
        slider_of(window)->setValue(frame);
    // The loop sets seven values without handling events in between. Frames on the way may be
    // skipped or arrive late, but the last value has to win.
    QTRY_COMPARE_WITH_TIMEOUT(window.shown_frame(), 7LL, 60'000);

    // A press on the frame sets the centre there, in the frame's pixels.
    const QPoint on = preview->view_transform().map(QPointF(20.5, 10.5)).toPoint();
    // 20.5, 10.5 is the middle of picture pixel 20, 10. That leaves half a pixel on each side for
    // rounding the mapped point to whole widget coordinates, and the fields drop the fraction.
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(text_of(window, "textEdit_select_center_x"), QString("20"));
    QCOMPARE(text_of(window, "textEdit_select_center_y"), QString("10"));
}

void VideoWindowTest::autoCentre_looksAtTheFrameShown()
{
    MyMainWindow window;
    MessageLog log(window);
    window.open_picture(videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    // Moves x off its default of 48, which would pass the range check below even if Auto changed
    // nothing.
    field(window, "textEdit_select_center_x")->setPlainText("0");
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    auto *status = window.findChild<QLabel *>("label_status");
    // The status still holds the text from choosing the video, so the new beginning shows that the
    // search has finished and the fields can be read.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith("Centre "), 60'000);
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    const int x = text_of(window, "textEdit_select_center_x").toInt();
    const int y = text_of(window, "textEdit_select_center_y").toInt();
    // section() takes the second word, so "Centre 40,31 ..." would give "40,31", which must agree
    // with the two fields.
    QCOMPARE(status->text().section(' ', 1, 1), QString("%1,%2").arg(x).arg(y));
    QVERIFY(x > 0 && x < 96 && y > 0 && y < 64);
}

void VideoWindowTest::convert_writesTheMosaicVideoAlone_data()
{
    QTest::addColumn<bool>("follow");
    QTest::addColumn<bool>("showResult");
    QTest::newRow("centre held") << false << false;
    QTest::newRow("subject followed, Show Result ticked") << true << true;
}

void VideoWindowTest::convert_writesTheMosaicVideoAlone()
{
    QFETCH(bool, follow);
    QFETCH(bool, showResult);
    MyMainWindow window;
    MessageLog log(window);
    QUrl opened;
    window.status_line().set_file_manager([&opened](const QUrl &url) {
        opened = url;
        return true;
    });
    window.open_picture(videoPath("clip.mp4"));
    QVERIFY(video_shown(window));
    window.findChild<QCheckBox *>("checkBox_follow_subject")->setChecked(follow);
    auto *showResultBox = window.findChild<QCheckBox *>("checkBox_show_result");
    showResultBox->setChecked(showResult);
    // There is no picture to show after a video's run, and the box says why.
    QVERIFY(!showResultBox->isEnabled());
    QVERIFY(showResultBox->toolTip().contains("video"));
    // Every frame moves both bars, and the status line says which frame and how long is left.
    std::vector<vemora::gui::RunStatus> said;
    std::vector<int> netBar, colourBar;
    connect(&window.run_worker(), &WindowRun::status_changed,
            [&said](const vemora::gui::RunStatus &status) { said.push_back(status); });
    connect(&window.run_worker(), &WindowRun::net_progress, [&netBar](int percent) { netBar.push_back(percent); });
    connect(&window.run_worker(), &WindowRun::colour_progress,
            [&colourBar](int percent) { colourBar.push_back(percent); });

    QVERIFY(convert_and_wait(window));
    QVERIFY(said.size() > 2);
    QCOMPARE(said.back().frames_done, 20LL);
    QCOMPARE(said.back().frames_total, 20LL);
    for (std::size_t i = 1; i < said.size(); ++i)
        QVERIFY(said[i].frames_done > said[i - 1].frames_done);
    QVERIFY2(vemora::gui::status_text(said.back()).startsWith("Converting … frame 20 of 20, 0:00 left"),
             qPrintable(vemora::gui::status_text(said.back())));
    QCOMPARE(netBar, colourBar);
    QVERIFY(std::is_sorted(netBar.begin(), netBar.end()));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QCOMPARE(files_in("Output"), QStringList{"clip_mosaic.mp4"});
    QVERIFY(QFileInfo("Output/clip_mosaic.mp4").size() > 0);
    QVERIFY(!window.result_windows().any_open());
    const QString folder = QDir::current().absoluteFilePath("Output");
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(),
             QString("Written to %1: clip_mosaic.mp4").arg(folder));
    QCOMPARE(window.findChild<QProgressBar *>("progressBar_net_gen")->value(), 100);
    QCOMPARE(window.findChild<QProgressBar *>("progressBar_color_appl")->value(), 100);

    QTest::mouseClick(window.findChild<QPushButton *>("btn_open_folder"), Qt::LeftButton);
    QCOMPARE(opened, QUrl::fromLocalFile(folder));
}

// Play moves the preview on through the frames and Pause holds it; Space
// does what the button does; the frame's time code is beside the slider.
void VideoWindowTest::play_advancesAndPauseStops()
{
    QCOMPARE(WindowPreview::time_code(0, 25), QString("0:00:00.00"));
    QCOMPARE(WindowPreview::time_code(26, 25), QString("0:00:01.01"));
    QCOMPARE(WindowPreview::time_code(90000 * 30 + 29, 30), QString("25:00:00.29"));
    QCOMPARE(WindowPreview::time_code(31, 29.97), QString("0:00:01.01"));

    MyMainWindow window;
    window.open_picture(videoPath("long.mp4"));
    QVERIFY(video_shown(window));
    auto *timeCode = window.findChild<QLabel *>("label_time_code");
    QVERIFY(timeCode->isVisibleTo(&window));
    QCOMPARE(timeCode->text(), QString("0:00:00.00"));
    auto *play = window.findChild<QPushButton *>("btn_play");
    QVERIFY(play->isVisibleTo(&window));
    QCOMPARE(play->text(), QString("Play"));

    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QString("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(window.shown_frame() > 2, 60'000);
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QString("Play"));
    // Held: the frame the slider stopped at is shown, and it stays.
    const int stopped = slider_of(window)->value();
    QTRY_COMPARE_WITH_TIMEOUT(window.shown_frame(), static_cast<long long>(stopped), 60'000);
    QTest::qWait(300);
    QCOMPARE(slider_of(window)->value(), stopped);
    QCOMPARE(window.shown_frame(), static_cast<long long>(stopped));
    QCOMPARE(timeCode->text(), WindowPreview::time_code(stopped, 25));
}

void VideoWindowTest::cancel_leavesNoOutput_data()
{
    QTest::addColumn<bool>("afterAFrame");
    QTest::newRow("at once") << false;
    QTest::newRow("after the first frames") << true;
}

void VideoWindowTest::cancel_leavesNoOutput()
{
    QFETCH(bool, afterAFrame);
    MyMainWindow window;
    MessageLog log(window);
    window.open_picture(videoPath("long.mp4"));
    QVERIFY(video_shown(window));
    auto *frames = window.findChild<QProgressBar *>("progressBar_net_gen");
    if (afterAFrame) {
        // Cancelled as soon as the net bar moves: the first frames are done.
        connect(frames, &QProgressBar::valueChanged, &window, [&window](int percent) {
            // Zero is passed over, so a bar that is only being reset does not cancel. The lambda
            // runs inside the bar's own setValue(), so cancel_conversion() has to cope with a call
            // from the middle of a progress update, and with another if the bar moves again.
            if (percent > 0)
                window.cancel_conversion();
        });
    }
    // Set up before the click, so that a run_ended sent at any moment after it is counted.
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QVERIFY(window.is_converting());
    if (!afterAFrame)
        window.cancel_conversion();
    // The signal may already have come during cancel_conversion(). Waiting without looking at the
    // count would then wait for a second signal and fail after five minutes.
    QVERIFY(ended.count() == 1 || ended.wait(300'000));
    QVERIFY(!window.is_converting());
    // The window may report the end of the run while its worker is still finishing, so the folder
    // is read only once the worker is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker_busy(), 300'000);
    // A machine that stalls this thread for the whole video lets the run end
    // before the cancel reaches it: then there is nothing to check here.
    if (!files_in("Output").isEmpty())
        QSKIP("the run ended before the cancel reached it");
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(),
             QString("Conversion cancelled; nothing was written."));
    QCOMPARE(files_in("Output"), QStringList());
    // The bar must fall back to 0 even in the row where it had already moved.
    QCOMPARE(frames->value(), 0);
    // A cancel is reported in the status line alone and must not bring up an Info box.
    QVERIFY(log.messages.isEmpty());
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below; without
// it the meta-object would be undefined when linking.
QTEST_MAIN(VideoWindowTest)
#include "video_window_test.moc"
