// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto button: fills the centre fields with the centre the batch
// program's --center auto finds, off the window's thread, and says why on
// the status line in either language.
#include "preview/net_preview.h"
#include "subject/automatic_centre.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// Each test builds a real MyMainWindow, fills its form, clicks the Auto button and polls until the
// x field holds text, because the result arrives through the event loop. The shared init gives
// every test an empty working directory with two fresh pictures, so the forms can name them
// without a path. Fields, status line and window.center are then read back, and the MessageLog
// must stay empty unless a message is the point of the test. The large JPEG test takes its
// expected values from vemora::automatic_centre_reader instead of fixed numbers. The last test
// leaves Auto aside and compares grabs of the preview.
class AutoCentreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void auto_fillsTheCentreFieldsAndSaysWhy_data();
    void auto_fillsTheCentreFieldsAndSaysWhy();
    void sizeFromSubject_fillsTheDetailFieldToo_data();
    void sizeFromSubject_fillsTheDetailFieldToo();
    void auto_withoutAPictureAsksForOne();
    void auto_findsWhatTheBatchProgramFindsOnALargeJpeg();
    void previewColours_followTheCheckBox();

private:
    // Held by pointer so that init can replace it; assigning a new one deletes the earlier
    // directory with its pictures.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

QString text_of(const MyMainWindow &window, const char *name) { return field(window, name)->toPlainText(); }

// A bright disk on a fine grey texture: the most salient region.
void save_disk_picture(const char *path, cv::Point centre)
{
    // cv::Mat takes rows first, so this is 400 wide and 300 high.
    cv::Mat picture(300, 400, CV_8UC3);
    // The upper bound is exclusive: each channel lies between 90 and 109, far from the disk's
    // colour.
    cv::randu(picture, cv::Scalar::all(90), cv::Scalar::all(110));
    cv::circle(picture, centre, 30, cv::Scalar(40, 220, 250), cv::FILLED);
    // A failed QVERIFY is a plain return, so this helper must return void, and the failure leaves
    // only the helper.
    QVERIFY(cv::imwrite(path, picture));
}

} // namespace

// QTest calls this before each test function and each data row, so nothing a row writes reaches
// the next.
void AutoCentreTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    save_disk_picture("disk.png", {300, 90});
    // One colour throughout, so no region stands out; 60 rows by 90 columns put the middle at (45,
    // 30).
    QVERIFY(cv::imwrite("flat.png", cv::Mat(60, 90, CV_8UC3, cv::Scalar(170, 100, 50))));
}

// The centre is checked against a rectangle and the status text by its ending, so a row can be as
// strict as its picture allows.
void AutoCentreTest::auto_fillsTheCentreFieldsAndSaysWhy_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QRect>("centreWithin");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("a flat picture: the middle") << "flat.png" << "10" << QRect(45, 30, 1, 1) << "(middle)" << "(Mitte)";
    // The disk's bounding box: 300 - 30 = 270 and 90 - 30 = 60, then 61 pixels each way.
    QTest::newRow("a bright disk: inside it") << "disk.png" << "20" << QRect(270, 60, 61, 61) << "(salient region)"
                                              << QString::fromUtf8("(auffälligster Bereich)");
    // Half of 290 is 145, so on 400 x 300 the centre may lie at x 145 to 255 and y 145 to 155. The
    // disk at (300, 90) is outside both ranges, and the nearest allowed point is (255, 145).
    QTest::newRow("a detail area that reaches past the border: moved inside")
        << "disk.png" << "290" << QRect(255, 145, 1, 1) << "moved inside)" << "nach innen verschoben)";
}

void AutoCentreTest::auto_fillsTheCentreFieldsAndSaysWhy()
{
    QFETCH(QString, picture);
    QFETCH(QString, detail);
    QFETCH(QRect, centreWithin);
    QFETCH(QString, english);
    QFETCH(QString, german);
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, {picture, "", "", detail, "1.1", ""});
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    // Only x is awaited but y is read straight after, so the window has to fill both in one step.
    QTRY_VERIFY_WITH_TIMEOUT(!text_of(window, "textEdit_select_center_x").isEmpty(), 30'000);
    const QPoint centre(text_of(window, "textEdit_select_center_x").toInt(),
                        text_of(window, "textEdit_select_center_y").toInt());
    QVERIFY2(centreWithin.contains(centre), qPrintable(QString("centre %1,%2").arg(centre.x()).arg(centre.y())));
    QCOMPARE(window.center, (vemora::Point{centre.x(), centre.y()}));
    auto *status = window.findChild<QLabel *>("label_status");
    QVERIFY2(status->text().endsWith(english), qPrintable(status->text()));
    // No second search is started: the status text already shown must itself change language.
    QTest::mousePress(window.findChild<QLabel *>("label_lang_german"), Qt::LeftButton);
    QVERIFY2(status->text().endsWith(german), qPrintable(status->text()));
    QCOMPARE(window.findChild<QPushButton *>("btn_auto_center")->text(), QString("Automatisch"));
    QVERIFY(log.messages.isEmpty());
}

void AutoCentreTest::sizeFromSubject_fillsTheDetailFieldToo_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    // The disk is 61 pixels across; without a subject, a tenth of the shorter side.
    QTest::newRow("the disk's region") << "disk.png" << 55 << 140;
    // The shorter side is 60, and a tenth of it is 6, so the bounds leave one value.
    QTest::newRow("no subject: the default") << "flat.png" << 6 << 6;
}

void AutoCentreTest::sizeFromSubject_fillsTheDetailFieldToo()
{
    QFETCH(QString, picture);
    QFETCH(int, least);
    QFETCH(int, most);
    MyMainWindow window;
    MessageLog log(window);
    // The 10 typed here lies outside both rows' bounds, so a detail field left untouched fails.
    fill_form(window, {picture, "", "", "10", "1.1", ""});
    window.findChild<QCheckBox *>("checkBox_detail_from_subject")->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!text_of(window, "textEdit_select_center_x").isEmpty(), 30'000);
    const int detail = text_of(window, "textEdit_sq_size").toInt();
    QVERIFY2(detail >= least && detail <= most, qPrintable(QString::number(detail)));
    // The size and the centre agree: Convert takes them as they are.
    QVERIFY(convert_and_wait(window));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
}

void AutoCentreTest::auto_findsWhatTheBatchProgramFindsOnALargeJpeg()
{
    // Grainy, with a disk off the middle: large enough that the window's
    // screen copy and the batch program's reduced decode could differ.
    cv::Mat picture(3000, 4400, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(60), cv::Scalar::all(160));
    cv::circle(picture, {3100, 900}, 260, cv::Scalar(40, 200, 240), cv::FILLED);
    QVERIFY(cv::imwrite("large.jpg", picture, {cv::IMWRITE_JPEG_QUALITY, 90}));
    // The callback answers 300 for any picture size, matching the 300 typed into the form below,
    // so both searches start from the same detail size.
    const auto batch = vemora::automatic_centre_reader(vemora::AutomaticCentre{{}, true})(
        "large.jpg", [](vemora::ImageSize) { return 300; });
    // Checked first because batch is dereferenced below.
    QVERIFY(batch);

    MyMainWindow window;
    MessageLog log(window);
    // A preview as large as a big screen's: its copy is finer than the
    // batch program's reduced decode.
    window.resize(3800, 2400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fill_form(window, {"large.jpg", "", "", "300", "1.1", ""});
    window.findChild<QCheckBox *>("checkBox_detail_from_subject")->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!text_of(window, "textEdit_select_center_x").isEmpty(), 60'000);
    QCOMPARE(window.center, batch->center);
    // A batch result without a size becomes -1, which an empty field, read as 0, cannot match by
    // accident.
    QCOMPARE(text_of(window, "textEdit_sq_size").toInt(), batch->detail_size.value_or(-1));
    QVERIFY(log.messages.isEmpty());
}

// Nothing is awaited after the click, so the message must come before the click handler returns.
void AutoCentreTest::auto_withoutAPictureAsksForOne()
{
    MyMainWindow window;
    MessageLog log(window);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QCOMPARE(log.messages, QStringList{"Please select image to proceed..!"});
}

void AutoCentreTest::previewColours_followTheCheckBox()
{
    MyMainWindow window;
    auto *colours = window.findChild<QCheckBox *>("checkBox_preview_colours");
    QVERIFY(colours);
    QCOMPARE(colours->text(), QString("Mosaic colours (approximate)"));
    fill_form(window, {"disk.png", "200", "150", "20", "1.2", "4"});
    auto *preview = window.findChild<NetPreview *>("preview");
    // The picture loads off the window's thread; then the net shows its rows.
    QTRY_VERIFY_WITH_TIMEOUT(preview->status_text().contains("rows"), 10'000);
    // The baseline has to be taken after the net appears; otherwise the picture's arrival alone
    // would count as a change.
    const QImage plain = preview->grab().toImage();
    colours->setChecked(true);
    // Each poll grabs the widget anew, and any differing pixel ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(preview->grab().toImage() != plain, 5'000);
}

QTEST_MAIN(AutoCentreTest)
#include "auto_centre_test.moc"
