// SPDX-License-Identifier: GPL-3.0-or-later
// A picture or a video that changes under the window: deleted, renamed over,
// rewritten or cut short while it is shown, or deleted or renamed over while
// it is converted. Convert reads the file the name holds when it is pressed,
// and a run under way keeps the file it opened; the status line says what
// came of it, the output folder holds a whole set of outputs or nothing new,
// the preview shows the file as Convert found it, and the window converts
// again afterwards.
#include "input/picture_input.h"
#include "preview/net_preview.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"
#include "window_test_support.h"
#include "window/window_run.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>

class ChangedInputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void changedWhileShown_convertsWhatTheNameHoldsNow_data();
    void changedWhileShown_convertsWhatTheNameHoldsNow();
    void changedWhileConverted_theRunKeepsWhatItOpened_data();
    void changedWhileConverted_theRunKeepsWhatItOpened();
    void videoRenamedOverWhileShown_convertsAndShowsTheNewOne();

private:
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

const QString kNoPicture = "Path of input image does not exists!";

QString status_of(const MyMainWindow &window)
{
    return window.findChild<QLabel *>("label_status")->text();
}

NetPreview *preview_of(const MyMainWindow &window)
{
    return window.findChild<NetPreview *>("preview");
}

// Everything in the folder, leftovers of a run (hidden or not) included.
QStringList everything_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Presses Convert and waits for the run it started, if any.
void press_convert(MyMainWindow &window)
{
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    if (window.is_converting())
        QVERIFY(ended.wait(300'000));
}

cv::Size picture_size(const QString &path)
{
    return cv::imread(path.toStdString()).size();
}

// Shows the picture at path in the window, its fields fitted to it.
bool shown(MyMainWindow &window, const QString &path)
{
    window.open_picture(path);
    return QTest::qWaitFor([&] { return preview_of(window)->has_picture() && !window.shows_video(); }, 30'000)
           && preview_of(window)->status_text().contains("rows");
}

bool make_video(const QString &path, const QString &size = "96x64")
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    QProcess process;
    process.start(ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=" + size + ":rate=10:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                           path});
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

const QStringList kPictureOutputs{"Output_color.png", "photo_color_output.png", "photo_net.png", "photo_output.svg"};

} // namespace

void ChangedInputTest::init()
{
    // Every test gets its own working directory, where "Output" is created.
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void ChangedInputTest::changedWhileShown_convertsWhatTheNameHoldsNow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("converts"); // from the file the name now holds; else refused
    QTest::newRow("deleted") << "photo.png" << "delete" << false;
    QTest::newRow("renamed over by another picture") << "photo.png" << "rename" << true;
    QTest::newRow("rewritten with another picture") << "photo.jpg" << "rewrite" << true;
    QTest::newRow("JPEG cut short in place") << "photo.jpg" << "cut" << false;
    QTest::newRow("PNG cut short in place") << "photo.png" << "cut" << false;
}

void ChangedInputTest::changedWhileShown_convertsWhatTheNameHoldsNow()
{
    QFETCH(QString, name);
    QFETCH(QString, change);
    QFETCH(bool, converts);
    using namespace vemora::testing;
    const QString path = QDir::current().filePath(name);
    const cv::Mat original = make_photo_like(300, 200);
    save_picture(path.toStdString(), original);
    MyMainWindow window;
    MessageLog log(window);
    QVERIFY(shown(window, path));

    // Another picture, smaller but holding the centre and the detail area the fields were fitted to.
    const cv::Mat other = make_photo_like(240, 180, 9);
    if (change == "delete") {
        QVERIFY(QFile::remove(path));
    } else if (change == "rename") {
        const QString beside = QDir::current().filePath("other" + name.mid(name.indexOf('.')));
        save_picture(beside.toStdString(), other);
        QVERIFY(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0);
    } else if (change == "rewrite") {
        save_picture(path.toStdString(), other);
    } else {
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
    }
    press_convert(window);

    const QString status = status_of(window);
    if (converts) {
        QVERIFY2(status.startsWith("Written to "), qPrintable(status));
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
        QCOMPARE(everything_in("Output"), kPictureOutputs);
        QCOMPARE(picture_size("Output/photo_color_output.png"), other.size());
        // The preview shows the picture converted.
        QTRY_COMPARE_WITH_TIMEOUT(preview_of(window)->picture_size().width, other.cols, 30'000);
        QCOMPARE(preview_of(window)->picture_size().height, other.rows);
    } else {
        // The reason the decoder gives, or the check's for a file that is gone.
        const QString reason = change == "delete" ? kNoPicture
                                                  : QString::fromStdString(vemora::decode_picture(path.toStdString()).problem().text());
        if (name.endsWith(".jpg") && change == "cut")
            QVERIFY2(reason.contains("cut off"), qPrintable(reason));
        QCOMPARE(status, "Not converted: " + reason);
        QCOMPARE(log.messages, QStringList{reason});
        QCOMPARE(everything_in("Output"), QStringList());
        // The preview no longer draws a net over the picture that was: it
        // says why, as Convert did.
        QTRY_COMPARE_WITH_TIMEOUT(preview_of(window)->status_text(), change == "delete" ? kNoPicture : reason, 30'000);
        QVERIFY(!preview_of(window)->has_picture());
    }

    // The window goes on: the picture back as it was converts as it would have.
    save_picture(path.toStdString(), original);
    log.messages.clear();
    press_convert(window);
    QVERIFY2(status_of(window).startsWith("Written to "), qPrintable(status_of(window)));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QCOMPARE(everything_in("Output"), kPictureOutputs);
    QCOMPARE(picture_size("Output/photo_color_output.png"), original.size());
    QTRY_COMPARE_WITH_TIMEOUT(preview_of(window)->picture_size().width, original.cols, 30'000);
}

void ChangedInputTest::changedWhileConverted_theRunKeepsWhatItOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change");
    QTest::newRow("picture deleted") << "photo.png" << "delete";
    QTest::newRow("picture renamed over") << "photo.png" << "rename";
    QTest::newRow("video deleted") << "clip.mp4" << "delete";
}

void ChangedInputTest::changedWhileConverted_theRunKeepsWhatItOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, change);
    using namespace vemora::testing;
    const bool video = name.endsWith(".mp4");
    const QString path = QDir::current().filePath(name);
    const cv::Mat other = make_photo_like(240, 180, 9);
    if (video) {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("the ffmpeg program makes the test video");
        QVERIFY(make_video(path));
    } else {
        save_picture(path.toStdString(), make_photo_like(300, 200));
        save_picture("other.png", other);
    }
    MyMainWindow window;
    MessageLog log(window);
    window.open_picture(path);
    QTRY_VERIFY_WITH_TIMEOUT(preview_of(window)->has_picture() && window.shows_video() == video, 30'000);

    // Once the run has opened the file: a picture's net is being built
    // while its rows arrive; a video's frames are about to be read.
    const vemora::ConversionStep after = video ? vemora::ConversionStep::Colouring : vemora::ConversionStep::BuildingNet;
    bool changed = false;
    window.run_worker().set_step_seen([&](vemora::ConversionStep step) {
        if (step != after || changed)
            return;
        changed = change == "delete" ? QFile::remove(path)
                                     : std::rename("other.png", QFile::encodeName(path).constData()) == 0;
    });
    press_convert(window);
    window.run_worker().set_step_seen(nullptr);
    QVERIFY(changed);

    // Converted whole from the file as it was opened.
    QVERIFY2(status_of(window).startsWith("Written to "), qPrintable(status_of(window)));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    if (video) {
        QCOMPARE(everything_in("Output"), QStringList{"clip_mosaic.mp4"});
        QVERIFY(QFileInfo("Output/clip_mosaic.mp4").size() > 0);
    } else {
        QCOMPARE(everything_in("Output"), kPictureOutputs);
        QCOMPARE(picture_size("Output/photo_color_output.png"), cv::Size(300, 200));
    }

    // The next run reads what the name holds now.
    press_convert(window);
    if (change == "delete") {
        QCOMPARE(status_of(window), "Not converted: " + kNoPicture);
        QCOMPARE(log.messages, QStringList{kNoPicture});
        QCOMPARE(everything_in("Output"), video ? QStringList{"clip_mosaic.mp4"} : kPictureOutputs);
        // And once there is a file again, it converts.
        log.messages.clear();
        QVERIFY(video ? make_video(path) : (save_picture(path.toStdString(), other), true));
        press_convert(window);
    }
    QVERIFY2(status_of(window).startsWith("Written to "), qPrintable(status_of(window)));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    if (!video)
        QCOMPARE(picture_size("Output/photo_color_output.png"), other.size());
}

void ChangedInputTest::videoRenamedOverWhileShown_convertsAndShowsTheNewOne()
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("the ffmpeg program makes the test videos");
    const QString path = QDir::current().filePath("clip.mp4");
    QVERIFY(make_video(path));
    QVERIFY(make_video("larger.mp4", "128x96"));
    MyMainWindow window;
    MessageLog log(window);
    window.open_picture(path);
    QTRY_VERIFY_WITH_TIMEOUT(window.shown_frame() == 0 && preview_of(window)->has_picture(), 30'000);
    QCOMPARE(preview_of(window)->picture_size().width, 96);

    QVERIFY(std::rename("larger.mp4", QFile::encodeName(path).constData()) == 0);
    press_convert(window);
    QVERIFY2(status_of(window).startsWith("Written to "), qPrintable(status_of(window)));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QCOMPARE(everything_in("Output"), QStringList{"clip_mosaic.mp4"});
    // The preview shows the video converted, from its first frame.
    QTRY_COMPARE_WITH_TIMEOUT(preview_of(window)->picture_size().width, 128, 30'000);
    QCOMPARE(preview_of(window)->picture_size().height, 96);
    QVERIFY(window.shows_video());
}

QTEST_MAIN(ChangedInputTest)
#include "changed_input_test.moc"
