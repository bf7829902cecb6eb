// SPDX-License-Identifier: GPL-3.0-or-later
// What the preview shows, through the part alone over a preview, a slider
// and a label of its own: a picture read and then shown, a file it cannot
// read, a load overtaken by the next, a video's frames as the slider moves,
// and the screen copy it hands on.
#include "support/picture_factory.h"
#include "preview/net_preview.h"
#include "window/window_preview.h"

#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using vemora::testing::make_photo_like;
using vemora::testing::save_picture;

namespace {

// One part with the widgets it works on. Members are built from top to bottom and destroyed from
// bottom to top, so the widgets exist before the part receives them and outlive it. The raw
// pointers need no delete, because owner is their parent.
struct Shown {
    QWidget owner;
    NetPreview *preview = new NetPreview(&owner);
    QSlider *slider = new QSlider(&owner);
    QLabel *frame = new QLabel(&owner);
    QWidget *videoBar = new QWidget(&owner);
    std::unique_ptr<WindowPreview> part = std::make_unique<WindowPreview>(
        *preview, *slider, *frame, std::vector<QWidget *>{videoBar}, [] { return QSize(400, 300); });
    QStringList heard;

    // The three signals go into one list, so a test can check their order and that nothing else
    // was said. The lambdas hold this, so the struct has to stay where it was built.
    Shown()
    {
        QObject::connect(part.get(), &WindowPreview::picture_loaded, [this] { heard << "loaded"; });
        QObject::connect(part.get(), &WindowPreview::picture_shown, [this] { heard << "shown"; });
        QObject::connect(part.get(), &WindowPreview::picture_failed, [this] { heard << "failed"; });
    }
};

// Two seconds at ten frames a second give the 20 frames that the video test counts on.
bool make_video(const QString &path)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("ffmpeg"),
                  {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc2=size=96x64:rate=10:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    // A program that cannot start or runs past five minutes fails the wait. The exit code means
    // something only after a normal exit, so that is asked first.
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class WindowPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_isReadThenShown();
    void unreadableFile_fails();
    void overtakenLoad_saysNothing();
    void video_showsTheSlidersFrame();
    void shownPicture_isHandedOn();

private:
    QTemporaryDir dir;
    QString picture, other;
};

// Runs once, before the tests. The two pictures differ in size, so a width of 160 or 90 tells
// which one was loaded.
void WindowPreviewTest::initTestCase()
{
    QVERIFY(dir.isValid());
    picture = dir.filePath("photo.png");
    other = dir.filePath("other.png");
    save_picture(picture.toStdString(), make_photo_like(160, 120));
    save_picture(other.toStdString(), make_photo_like(90, 70, 2));
}

void WindowPreviewTest::picture_isReadThenShown()
{
    Shown shown;
    shown.part->load(picture);
    // The answer comes through the event loop, which this macro keeps turning while it waits.
    QTRY_COMPARE_WITH_TIMEOUT(shown.heard, (QStringList{"loaded", "shown"}), 30'000);
    QCOMPARE(shown.part->loaded_picture(), picture);
    QCOMPARE(shown.part->loaded_size().width, 160);
    QCOMPARE(shown.part->loaded_size().height, 120);
    QVERIFY(shown.preview->has_picture());
    QVERIFY(!shown.part->shows_video());
    // A still picture has no frame number, which reads as -1; a video's first frame is 0.
    QCOMPARE(shown.part->shown_frame(), -1LL);
    QVERIFY(shown.videoBar->isHidden());
    QVERIFY(shown.frame->text().isEmpty());

    // An empty path clears what was shown.
    shown.part->load({});
    // Checked without waiting: the clearing is done by the time load returns.
    QVERIFY(!shown.preview->has_picture());
}

void WindowPreviewTest::unreadableFile_fails()
{
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closed first, so the bytes are on disk before the part reads them.
    file.close();
    Shown shown;
    shown.part->load(broken);
    QTRY_COMPARE_WITH_TIMEOUT(shown.heard, QStringList{"failed"}, 30'000);
    QVERIFY(shown.part->loaded_picture().isEmpty());
    QVERIFY(!shown.preview->has_picture());
}

void WindowPreviewTest::overtakenLoad_saysNothing()
{
    Shown shown;
    shown.part->load(picture);
    shown.part->load(other);
    // Waits for the signals as well as the path, so the comparison below cannot run between
    // "loaded" and "shown".
    QTRY_VERIFY_WITH_TIMEOUT(shown.part->loaded_picture() == other && shown.heard.size() >= 2, 30'000);
    // The first load's answer is dropped: only the second is heard.
    QCOMPARE(shown.heard, (QStringList{"loaded", "shown"}));
    QCOMPARE(shown.part->loaded_size().width, 90);
}

void WindowPreviewTest::video_showsTheSlidersFrame()
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("the ffmpeg program makes the test videos");
    const QString video = dir.filePath("clip.mp4");
    QVERIFY(make_video(video));
    Shown shown;
    shown.part->load(video);
    QTRY_VERIFY_WITH_TIMEOUT(shown.part->shown_frame() == 0, 30'000);
    QVERIFY(shown.part->shows_video());
    QCOMPARE(shown.part->frame_count(), 20LL);
    QCOMPARE(shown.part->loaded_picture(), video);
    QCOMPARE(shown.heard, (QStringList{"loaded", "shown"}));
    // The owner is never shown, so isVisible would be false whatever the part did; isHidden reads
    // the bar's own state.
    QVERIFY(!shown.videoBar->isHidden());
    QCOMPARE(shown.frame->text(), QString("Frame 1 of 20"));

    shown.slider->setValue(5);
    // The label follows the slider at once and counts from one, so value 5 reads as frame 6. The
    // frame itself arrives later, hence the wait below.
    QCOMPARE(shown.frame->text(), QString("Frame 6 of 20"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.part->shown_frame(), 5LL, 30'000);
    // Later frames are shown in place: the form is not fitted again.
    QCOMPARE(shown.heard, (QStringList{"loaded", "shown"}));
}

void WindowPreviewTest::shownPicture_isHandedOn()
{
    Shown shown;
    std::optional<vemora::ImageSize> handed;
    // Nothing was loaded beforehand: the call names the picture itself. The optional stays empty
    // until the callback has run.
    shown.part->fetch_shown(picture, shown.part.get(), [&](const ScreenPicture &copy) { handed = copy.full; });
    QTRY_VERIFY_WITH_TIMEOUT(handed.has_value(), 30'000);
    QCOMPARE(handed->width, 160);
    QCOMPARE(handed->height, 120);
}

QTEST_MAIN(WindowPreviewTest)
#include "window_preview_test.moc"
