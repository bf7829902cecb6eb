// SPDX-License-Identifier: GPL-3.0-or-later
// Folders the user may not write: the output folder chosen, the working
// directory where the folder "Output" is made, and "Output" itself, where a
// picture's copy goes. Convert says why on the status line before anything
// is written, leaves every earlier output as it was, and converts once the
// folder may be written again; a video, which has no copy, converts from a
// working directory it may not write. Permissions do not bind root: CTest
// runs this as another user (as_other_user.sh).
#include "support/picture_factory.h"
#include "util/problem.h"
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <system_error>

#include <unistd.h>

class UnwritableFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unwritableFolder_refusedBeforeAnythingIsWritten_data();
    void unwritableFolder_refusedBeforeAnythingIsWritten();

private:
    QTemporaryDir media;
    bool haveVideo = false;
    std::unique_ptr<QTemporaryDir> workDir;
    QString lockedPath;
};

namespace {

const QByteArray kEarlierCopy = "earlier run";

QString status_of(const MyMainWindow &window)
{
    return window.findChild<QLabel *>("label_status")->text();
}

// Everything in the folder, leftovers of a run (hidden or not) included.
QStringList everything_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool set_writable(const QString &folder, bool writable)
{
    const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::ExeOwner;
    return QFile::setPermissions(folder, writable ? readable | QFile::WriteOwner : readable);
}

QByteArray contents_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void press_convert(MyMainWindow &window)
{
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    if (window.is_converting())
        QVERIFY(ended.wait(300'000));
}

} // namespace

void UnwritableFolderTest::initTestCase()
{
    if (::geteuid() == 0)
        QSKIP("root may write into any folder: run this test through as_other_user.sh");
    QVERIFY(media.isValid());
    vemora::testing::save_picture(media.filePath("photo.png").toStdString(), vemora::testing::make_photo_like(160, 120));
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (!ffmpeg.isEmpty()) {
        QProcess process;
        process.start(ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=96x64:rate=10:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                               media.filePath("clip.mp4")});
        haveVideo = process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    }
}

void UnwritableFolderTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
}

void UnwritableFolderTest::cleanup()
{
    // Whatever failed, the temporary folder must be removable.
    if (!lockedPath.isEmpty())
        set_writable(lockedPath, true);
    lockedPath.clear();
    QDir::setCurrent(media.path());
}

void UnwritableFolderTest::unwritableFolder_refusedBeforeAnythingIsWritten_data()
{
    // Folders are named from the test's folder, which holds the working
    // directory "work" (with "work/Output" holding an earlier copy unless
    // "work" is the folder locked) and the folders "locked" and "elsewhere".
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("output"); // "Output": the default, in the working directory
    QTest::addColumn<int>("code");       // the refusal's ProblemCode; -1: converted
    QTest::addColumn<QString>("named");  // the folder the refusal names
    const int readOnly = static_cast<int>(vemora::ProblemCode::OutputFolderReadOnly);
    const int notCreated = static_cast<int>(vemora::ProblemCode::FolderNotCreated);
    QTest::newRow("picture into a read-only folder") << "photo.png" << "locked" << "locked" << readOnly << "locked";
    QTest::newRow("picture into Output of a read-only working directory")
        << "photo.png" << "work" << "Output" << notCreated << "work/Output";
    QTest::newRow("picture into another folder from a read-only working directory")
        << "photo.png" << "work" << "elsewhere" << notCreated << "work/Output";
    QTest::newRow("picture into another folder with Output read-only")
        << "photo.png" << "work/Output" << "elsewhere" << readOnly << "work/Output";
    QTest::newRow("video into a read-only folder") << "clip.mp4" << "locked" << "locked" << readOnly << "locked";
    QTest::newRow("video into another folder from a read-only working directory")
        << "clip.mp4" << "work" << "elsewhere" << -1 << "";
}

void UnwritableFolderTest::unwritableFolder_refusedBeforeAnythingIsWritten()
{
    QFETCH(QString, input);
    QFETCH(QString, locked);
    QFETCH(QString, output);
    QFETCH(int, code);
    QFETCH(QString, named);
    const bool video = input.endsWith(".mp4");
    if (video && !haveVideo)
        QSKIP("the ffmpeg program makes the test video");
    const QDir base(workDir->path());
    for (const char *folder : {"work", "locked", "elsewhere"})
        QVERIFY(base.mkdir(folder));
    const QString copy = base.filePath("work/Output/Output_color.png");
    if (locked != "work") {
        QVERIFY(base.mkdir("work/Output"));
        QFile earlier(copy);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write(kEarlierCopy) == kEarlierCopy.size());
    }
    QVERIFY(QDir::setCurrent(base.filePath("work")));
    const QString outputDir = output == "Output" ? output : base.filePath(output);

    MyMainWindow window;
    MessageLog log(window);
    window.open_picture(media.filePath(input));
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QTextEdit *>("textEdit_sq_size")->toPlainText() != "", 30'000);
    window.output_dir = outputDir;
    lockedPath = base.filePath(locked);
    QVERIFY(set_writable(lockedPath, false));
    if (QFileInfo(lockedPath).isWritable())
        QSKIP("this user may write into a read-only folder");

    press_convert(window);
    const QString status = status_of(window);
    if (code < 0) {
        QVERIFY2(status.startsWith("Written to "), qPrintable(status));
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
        QCOMPARE(everything_in(outputDir), QStringList{"clip_mosaic.mp4"});
        return;
    }
    // Nothing written, and the earlier copy as it was.
    QCOMPARE(everything_in(outputDir), QStringList());
    if (locked != "work") {
        QCOMPARE(everything_in(base.filePath("work/Output")), QStringList{"Output_color.png"});
        QCOMPARE(contents_of(copy), kEarlierCopy);
    }
    std::vector<std::string> values{QFile::encodeName(base.filePath(named)).toStdString()};
    if (code == static_cast<int>(vemora::ProblemCode::FolderNotCreated))
        values.push_back(std::make_error_code(std::errc::permission_denied).message());
    const QString reason = QString::fromStdString(vemora::Problem{static_cast<vemora::ProblemCode>(code), values}.text());
    QCOMPARE(status, "Not converted: " + reason);
    QCOMPARE(log.messages, QStringList{reason});

    // Once the folder may be written, the same window converts.
    QVERIFY(set_writable(lockedPath, true));
    log.messages.clear();
    press_convert(window);
    QVERIFY2(status_of(window).startsWith("Written to "), qPrintable(status_of(window)));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    const QStringList written = video ? QStringList{"clip_mosaic.mp4"}
                                      : QStringList{"photo_color_output.png", "photo_net.png", "photo_output.svg"};
    for (const QString &file : written)
        QVERIFY2(everything_in(outputDir).contains(file), qPrintable(everything_in(outputDir).join(' ')));
    if (!video)
        QVERIFY(contents_of(copy) != kEarlierCopy && !contents_of(copy).isEmpty());
}

QTEST_MAIN(UnwritableFolderTest)
#include "unwritable_folder_test.moc"
