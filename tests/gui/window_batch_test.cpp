// SPDX-License-Identifier: GPL-3.0-or-later
// Several files at once: the part hands them out in turn and counts how
// each ended; in the window, three files dropped are converted one after
// another, each with the fields opening it alone gives, a refused one is
// one line and the rest go on, the status line counts them, Cancel ends
// the rest, and the run takes no undo steps.
#include "support/picture_factory.h"
#include "window/window_batch.h"
#include "window/window_history.h"
#include "window_test_support.h"

#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

class WindowBatchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void part_handsOutEachFileAndCounts();
    void threeFilesDropped_convertOneAfterAnother();
    void cancel_endsTheRest();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QStringList files;
};

void WindowBatchTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    files = QStringList{dir->filePath("small.png"), dir->filePath("broken.png"), dir->filePath("wide.png")};
    vemora::testing::save_picture(files[0].toStdString(), vemora::testing::make_photo_like(64, 48));
    QFile broken(files[1]);
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();
    vemora::testing::save_picture(files[2].toStdString(), vemora::testing::make_photo_like(300, 100));
}

void WindowBatchTest::part_handsOutEachFileAndCounts()
{
    WindowBatch batch;
    QStringList handedOut;
    connect(&batch, &WindowBatch::next, [&](const QString &path, int number, int count) {
        handedOut << QString("%1 %2/%3").arg(QFileInfo(path).fileName()).arg(number).arg(count);
        if (number == 2)
            batch.file_refused("unreadable");
        else
            batch.file_written();
    });
    QSignalSpy done(&batch, &WindowBatch::done);
    batch.start({"/a/one.png", "/a/two.png", "/a/three.png"});
    QVERIFY(done.wait(10'000));
    QCOMPARE(handedOut, (QStringList{"one.png 1/3", "two.png 2/3", "three.png 3/3"}));
    QCOMPARE(done.at(0).at(0).toInt(), 2);
    QCOMPARE(done.at(0).at(1).toInt(), 3);
    QCOMPARE(done.at(0).at(2).toStringList(), QStringList{"two.png: unreadable"});
    QVERIFY(!done.at(0).at(3).toBool());
    QVERIFY(!batch.active());
}

void WindowBatchTest::threeFilesDropped_convertOneAfterAnother()
{
    MyMainWindow window;
    MessageLog log(window);
    // Typed values: a centre that fits the wide picture only, and an increment that fits both.
    fill_form(window, {"", "200", "50", "", "1.5", ""});
    window.output_dir = dir->filePath("out");
    QVERIFY(QDir().mkpath(window.output_dir));
    window.settings_history().record(); // the typing, a step of its own
    const int stepsBefore = window.settings_history().stack().count();
    auto *status = window.findChild<QLabel *>("label_status");
    QSignalSpy ended(&window, &MyMainWindow::run_ended);

    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(!window.findChild<QWidget *>("btn_convert")->isEnabled());
    QVERIFY(ended.wait(120'000));

    QCOMPARE(status->text(), QString("2 of 3 files written, 1 refused."));
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.messages.front().startsWith("broken.png: "), qPrintable(log.messages.front()));
    QVERIFY(!log.messages.front().contains('\n'));
    const QDir out(window.output_dir);
    for (const char *stem : {"small", "wide"})
        QVERIFY2(out.exists(QString(stem) + "_color_output.png"), stem);
    // The small picture took its own centre, the wide one kept the typed one.
    QCOMPARE(field(window, "textEdit_select_center_x")->toPlainText(), QString("200"));
    QCOMPARE(window.settings_history().stack().count(), stepsBefore);
    QVERIFY(window.findChild<QWidget *>("btn_convert")->isEnabled());
    QVERIFY(!window.findChild<QWidget *>("btn_cancel")->isEnabled());
}

void WindowBatchTest::cancel_endsTheRest()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, {"", "20", "20", "", "1.5", ""});
    window.output_dir = dir->filePath("out");
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    window.convert_files({files[0], files[2]});
    QVERIFY(window.findChild<QWidget *>("btn_cancel")->isEnabled());
    window.cancel_conversion();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(window.findChild<QLabel *>("label_status")->text(),
             QString("0 of 2 files written, 0 refused; the rest was cancelled."));
    QVERIFY(log.messages.isEmpty());
    QVERIFY(window.findChild<QWidget *>("btn_convert")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker_busy(), 60'000);
    QVERIFY(!QDir(window.output_dir).exists("wide_color_output.png"));
}

QTEST_MAIN(WindowBatchTest)
#include "window_batch_test.moc"
