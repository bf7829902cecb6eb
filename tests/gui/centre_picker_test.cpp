// SPDX-License-Identifier: GPL-3.0-or-later
// The centre picker: presses mapped onto the full picture (both presses of
// a double-click), the Save button's caption and what Save writes, Escape,
// and opening it from the window. Run on a 1920 x 1200 virtual display,
// which holds the full 1280 x 720 preview.
#include "picker/otherClass.h"
#include "picker/press_router.h"
#include "support/picture_factory.h"
#include "translation_support.h"
#include "window_test_support.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// These tests send mouse presses to the picker's label and check the point they give in
// full-picture pixels. Most build a Select_Center_window directly and hand it a plain picture with
// set_picture, so no file is read. The tests that open it through MyMainWindow go by a file name
// and must poll, since the picker or the error message appears only after the click has returned.
// There, Save carries the point into window.center and the two centre fields. PressRouter is also
// tested alone, on a bare widget with hand-made events.
class CentrePickerTest : public QObject {
    Q_OBJECT

private slots:
    void press_mapsOntoTheFullPicture_data();
    void press_mapsOntoTheFullPicture();
    void press_onEnlargedWindow_staysInsideThePicture_data();
    void press_onEnlargedWindow_staysInsideThePicture();
    void press_marksOnlyTheLatestPointAndKeepsThePreviewClean();
    void saveCaption_followsTheLanguage_data();
    void saveCaption_followsTheLanguage();
    void opening_withoutReadablePicture_saysWhy_data();
    void opening_withoutReadablePicture_saysWhy();
    void save_writesCentreAndFieldsAndCloses();
    void doubleClick_secondPressMovesTheMark();
    void pressRouter_takesPressesOfEveryKind_data();
    void pressRouter_takesPressesOfEveryKind();
    void escape_closesWithoutSaving();
};

namespace {

// The arguments are width then height, while cv::Mat wants rows first, hence the swap. The single
// colour contains no pure red, so a red pixel can only be the mark.
void show_with_picture(Select_Center_window &picker, int width, int height)
{
    picker.set_picture(cv::Mat(height, width, CV_8UC3, cv::Scalar(30, 60, 90)));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
}

} // namespace

// Expected centres are the press times picture size over preview size, per axis, with the fraction
// cut off. At 1920 x 1080 the factor is 1.5, so (640, 360) gives (960, 540).
void CentrePickerTest::press_mapsOntoTheFullPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("1920x1080 at the middle") << QSize(1920, 1080) << QPoint(640, 360) << QPoint(960, 540) << Qt::LeftButton;
    // 641 * 640 / 1280 is 320.5 and 361 * 360 / 720 is 180.5; rounding up would give (321, 181).
    QTest::newRow("640x360 truncates halves") << QSize(640, 360) << QPoint(641, 361) << QPoint(320, 180) << Qt::LeftButton;
    // 96 * 3000 / 1280 is exactly 225 on paper, yet 224 is expected: the computed product lands
    // just below 225 and is truncated. Reordering the arithmetic or switching to integers would
    // change this result and fail the row.
    QTest::newRow("3000x2000 truncates 224.99999") << QSize(3000, 2000) << QPoint(96, 360) << QPoint(224, 1000) << Qt::LeftButton;
    // 1279 * 3.125 is 3996.875 and 719 * 3000 / 720 is about 2995.83, so even the last preview
    // pixel stays short of the picture's edge at (3999, 2999).
    QTest::newRow("4000x3000 at the last pixel") << QSize(4000, 3000) << QPoint(1279, 719) << QPoint(3996, 2995) << Qt::LeftButton;
    QTest::newRow("1280x720 one to one") << QSize(1280, 720) << QPoint(17, 700) << QPoint(17, 700) << Qt::LeftButton;
    QTest::newRow("right button picks too") << QSize(1920, 1080) << QPoint(640, 360) << QPoint(960, 540) << Qt::RightButton;
    QTest::newRow("middle button picks too") << QSize(1920, 1080) << QPoint(640, 360) << QPoint(960, 540) << Qt::MiddleButton;
}

void CentrePickerTest::press_mapsOntoTheFullPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, press);
    QFETCH(QPoint, centre);
    QFETCH(Qt::MouseButton, button);
    Select_Center_window picker("English");
    show_with_picture(picker, picture.width(), picture.height());
    // The label keeps this size whatever the picture's proportions, so the two axes scale
    // separately: 4000 x 3000 uses 3.125 across and about 4.17 down. The presses in the table rely
    // on it, being label coordinates.
    QCOMPARE(picker.label->size(), QSize(1280, 720));
    QCOMPARE(picker.img_size, picture);

    QTest::mousePress(picker.label, button, {}, press);
    QCOMPARE(QPoint(picker.position.x, picker.position.y), centre);
}

// A press beside the preview counts as the nearest preview pixel. The bottom-right corner becomes
// (1279, 719), and times 1.5, truncated, that is (1918, 1078).
void CentrePickerTest::press_onEnlargedWindow_staysInsideThePicture_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("middle of the label") << "middle" << QPoint(960, 540);
    QTest::newRow("label's top-left, beside the preview") << "top-left" << QPoint(0, 0);
    QTest::newRow("label's bottom-right, beside the preview") << "bottom-right" << QPoint(1918, 1078);
}

void CentrePickerTest::press_onEnlargedWindow_staysInsideThePicture()
{
    QFETCH(QString, where);
    QFETCH(QPoint, centre);
    Select_Center_window picker("English");
    show_with_picture(picker, 1920, 1080);
    picker.resize(1700, 1100);
    // The layout may settle only after some events. The bounds also guarantee a border: a label at
    // least 1301 x 801 leaves 10 pixels or more on each side and 40 above and below, so the corner
    // presses really miss the preview.
    QTRY_VERIFY(picker.label->width() > 1300 && picker.label->height() > 800);

    // The preview sits in the middle of the enlarged label.
    const QSize label = picker.label->size();
    // One preview pixel is 1.5 picture pixels here, so an origin off by a single pixel would
    // already miss (960, 540).
    const QPoint previewOrigin((label.width() - 1280) / 2, (label.height() - 720) / 2);
    const QPoint press = where == "middle"     ? previewOrigin + QPoint(640, 360)
                         : where == "top-left" ? QPoint(1, 1) // (0, 0) would mean "the middle" to QTest
                                               : QPoint(label.width() - 1, label.height() - 1);
    QTest::mousePress(picker.label, Qt::LeftButton, {}, press);
    QCOMPARE(QPoint(picker.position.x, picker.position.y), centre);
}

// Each press must draw its mark on a fresh copy of picker.pixmap; drawing on the pixmap itself
// would leave the first mark in place and fail both comparisons with clean.
void CentrePickerTest::press_marksOnlyTheLatestPointAndKeepsThePreviewClean()
{
    Select_Center_window picker("English");
    // At 1280 x 720 the scale is one, so the same numbers serve as press, picture position and
    // pixel index.
    show_with_picture(picker, 1280, 720);
    const QImage clean = picker.pixmap.toImage();
    QTest::mousePress(picker.label, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mousePress(picker.label, Qt::LeftButton, {}, QPoint(600, 400));

    // Takes what the label displays, mark included, whereas picker.pixmap is the unmarked source.
    const QImage shown = picker.label->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(QColor(shown.pixel(600, 400)), QColor("red"));
    QCOMPARE(shown.pixel(100, 100), clean.pixel(100, 100));
    QCOMPARE(picker.pixmap.toImage(), clean);
    QCOMPARE(picker.position, (vemora::Point{600, 400}));
}

void CentrePickerTest::saveCaption_followsTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("translation"); // installed when the picker opens
    QTest::addColumn<QString>("caption");
    QTest::newRow("German") << "German" << "vemora_de" << "Speichern";
    QTest::newRow("English") << "English" << "" << "Save";
    // The caption is the installed translation's, not the name's.
    QTest::newRow("German named, nothing installed") << "German" << "" << "Save";
}

void CentrePickerTest::saveCaption_followsTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, translation);
    QFETCH(QString, caption);
    // Must come before the picker, which takes its caption from the translation installed when it
    // is constructed.
    const InstalledTranslation installed(translation);
    // Separates a translation that failed to load from a wrong caption; with an empty name, loaded
    // has to be false.
    QCOMPARE(installed.loaded, !translation.isEmpty());
    Select_Center_window picker(language);
    QCOMPARE(picker.pushButton->text(), caption);
    QCOMPARE(picker.selected_lang, language);
}

// The message column holds a fragment, matched with contains, so the full text may also name the
// file.
void CentrePickerTest::opening_withoutReadablePicture_saysWhy_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("message");
    QTest::newRow("no picture chosen") << "" << "Please select image to proceed..!";
    QTest::newRow("missing file") << "gone.png" << "does not exist";
    QTest::newRow("not a picture") << "notes.png" << "could not be read as a picture";
}

void CentrePickerTest::opening_withoutReadablePicture_saysWhy()
{
    QFETCH(QString, image);
    QFETCH(QString, message);
    QTemporaryDir workDir;
    QVERIFY(QDir::setCurrent(workDir.path()));
    // The name ends in .png but the content is plain text, so the file exists and only decoding
    // can fail. It is written for every row, though just the last one opens it.
    QFile notes("notes.png");
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("plain text") > 0);
    // Closing flushes the text to disk before the window reads the file.
    notes.close();

    MyMainWindow window;
    MessageLog log(window);
    field(window, "textEdit_select_img")->setPlainText(image);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_select_center"), Qt::LeftButton);

    QTRY_COMPARE(log.messages.size(), 1); // the picture is read off the window's thread
    QVERIFY2(log.messages.front().contains(message), qPrintable(log.messages.front()));
    // A failed opening must leave no picker behind, not even a hidden one.
    QVERIFY(window.window == nullptr);
}

void CentrePickerTest::save_writesCentreAndFieldsAndCloses()
{
    QTemporaryDir workDir;
    QVERIFY(QDir::setCurrent(workDir.path()));
    // Twice the preview in both directions, so each preview pixel stands for two picture pixels.
    vemora::testing::save_picture("wide.png", vemora::testing::make_photo_like(2560, 1440));
    MyMainWindow window;
    MessageLog log(window);
    field(window, "textEdit_select_img")->setPlainText("wide.png");
    auto *open = window.findChild<QPushButton *>("btn_select_center");

    // Save without a press writes the starting point.
    QTest::mouseClick(open, Qt::LeftButton);
    QTRY_VERIFY(window.window && window.window->isVisible()); // the picture is read off the window's thread
    QCOMPARE(window.window->img_size, QSize(2560, 1440));
    QTest::mouseClick(window.window->pushButton, Qt::LeftButton);
    // The starting point is already in full-picture pixels: it is saved as (100, 100), not doubled
    // to (200, 200).
    QCOMPARE(window.center, (vemora::Point{100, 100}));
    QCOMPARE(field(window, "textEdit_select_center_x")->toPlainText(), QString("100"));
    QCOMPARE(field(window, "textEdit_select_center_y")->toPlainText(), QString("100"));
    // Save only hides the picker; the window still owns the object, which is what the next opening
    // replaces.
    QVERIFY(!window.window->isVisible());

    // A fresh picker replaces the earlier one; a press then Save writes the point.
    const QPointer<Select_Center_window> earlier = window.window.get();
    // Switched before the click, because the picker takes its language when it opens.
    QTest::mousePress(window.findChild<QLabel *>("label_lang_german"), Qt::LeftButton);
    QTest::mouseClick(open, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, so this waits for the old picker to go
    // without touching freed memory.
    QTRY_VERIFY(earlier.isNull());
    QCOMPARE(window.window->pushButton->text(), QString("Speichern"));
    // An open picker keeps the language it opened in, also once the news of
    // the switch has reached every window.
    QTest::mousePress(window.findChild<QLabel *>("label_lang_eng"), Qt::LeftButton);
    // Language changes reach widgets as posted events. Delivering them now matters: without it the
    // caption below could still be German merely because the news had not arrived.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Shows that the switch took effect in the main window, so the unchanged picker caption means
    // something.
    QCOMPARE(window.findChild<QPushButton *>("btn_convert")->text(), QString("Convert"));
    QCOMPARE(window.window->pushButton->text(), QString("Speichern"));
    QCOMPARE(window.window->position, (vemora::Point{100, 100}));
    // Doubled by the scale, (320, 540) becomes (640, 1080).
    QTest::mousePress(window.window->label, Qt::LeftButton, {}, QPoint(320, 540));
    QTest::mouseClick(window.window->pushButton, Qt::LeftButton);
    QCOMPARE(window.center, (vemora::Point{640, 1080}));
    QCOMPARE(field(window, "textEdit_select_center_x")->toPlainText(), QString("640"));
    QCOMPARE(field(window, "textEdit_select_center_y")->toPlainText(), QString("1080"));
    QVERIFY(log.messages.isEmpty());
}

// Two quick presses at different places can reach the picker as a press and a double-click event.
// Handling only the first kind would leave the mark at (100, 100).
void CentrePickerTest::doubleClick_secondPressMovesTheMark()
{
    Select_Center_window picker("English");
    show_with_picture(picker, 1280, 720);
    QTest::mousePress(picker.label, Qt::LeftButton, {}, QPoint(100, 100));
    // QTest delivers a double-click as the event that stands for its second press.
    QTest::mouseDClick(picker.label, Qt::LeftButton, {}, QPoint(600, 400));
    QCOMPARE(picker.position, (vemora::Point{600, 400}));
    QCOMPARE(QColor(picker.label->pixmap(Qt::ReturnByValue).toImage().pixel(600, 400)), QColor("red"));
}

void CentrePickerTest::pressRouter_takesPressesOfEveryKind_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<bool>("routed");
    QTest::newRow("press") << int(QEvent::MouseButtonPress) << true;
    QTest::newRow("second press of a double-click") << int(QEvent::MouseButtonDblClick) << true;
    QTest::newRow("release") << int(QEvent::MouseButtonRelease) << false;
    QTest::newRow("move") << int(QEvent::MouseMove) << false;
}

void CentrePickerTest::pressRouter_takesPressesOfEveryKind()
{
    QFETCH(int, eventType);
    QFETCH(bool, routed);
    QWidget target;
    QList<QPoint> handled;
    // The handler notes the position of each event passed on, so the list shows both whether and
    // how often it ran.
    new PressRouter(&target, [&](QMouseEvent *event) { handled << event->pos(); });
    QMouseEvent event(static_cast<QEvent::Type>(eventType), QPointF(7, 9), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so handled can be compared at once and the event may
    // live on the stack.
    QCoreApplication::sendEvent(&target, &event);
    // A routed event must appear exactly once; being handled twice fails just as being dropped
    // does.
    QCOMPARE(handled, routed ? QList<QPoint>{QPoint(7, 9)} : QList<QPoint>{});
}

void CentrePickerTest::escape_closesWithoutSaving()
{
    Select_Center_window picker("English");
    // The spy is attached before any input, so an emission at any later step would be recorded.
    QSignalSpy saved(&picker, &Select_Center_window::centre_saved);
    show_with_picture(picker, 1280, 720);
    // Moves the point off its start first, so there is a changed choice for Escape to discard.
    QTest::mousePress(picker.label, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::keyClick(&picker, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QVERIFY(saved.isEmpty());
}

QTEST_MAIN(CentrePickerTest)
#include "centre_picker_test.moc"
