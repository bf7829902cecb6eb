// SPDX-License-Identifier: GPL-3.0-or-later
// The fields around a chosen picture: a picture chosen by Browse, a drop,
// the command line or a confirmed typed path fills every empty field with
// the batch program's default for it, so Convert works without typing; a
// second picture keeps what still fits and moves what does not; switching
// growth swaps an untouched default; Return never breaks a line.
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

class FormFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void chosenPicture_fillsEmptyFields_andConvertNeedsNoTyping();
    void secondPicture_keepsWhatFits_movesWhatDoesNot_data();
    void secondPicture_keepsWhatFits_movesWhatDoesNot();
    void typedPath_countsOnceConfirmed();
    void growthSwitch_swapsAnUntouchedDefault();
    void returnInANumberField_breaksNoLine();

private:
    QString picture(const char *name) const { return pictures.filePath(name); }
    QTemporaryDir pictures;
};

namespace {

QStringList parameter_fields(const MyMainWindow &window)
{
    QStringList texts;
    for (const char *name : {"textEdit_select_center_x", "textEdit_select_center_y", "textEdit_sq_size",
                             "textEdit_pixel_incrementor", "textEdit_resol_first_row"})
        texts << field(window, name)->toPlainText();
    return texts;
}

QString status_line(const MyMainWindow &window)
{
    return window.findChild<QLabel *>("label_status")->text();
}

} // namespace

void FormFieldsTest::initTestCase()
{
    QVERIFY(pictures.isValid());
    vemora::testing::save_picture(picture("wide.png").toStdString(), vemora::testing::make_photo_like(400, 300));
    vemora::testing::save_picture(picture("tall.png").toStdString(), vemora::testing::make_photo_like(320, 480, 2));
}

void FormFieldsTest::chosenPicture_fillsEmptyFields_andConvertNeedsNoTyping()
{
    QTemporaryDir output;
    MyMainWindow window;
    MessageLog log(window);
    window.output_dir = output.path();
    window.open_picture(picture("wide.png"));
    // The middle, a tenth of the shorter side, the factor 1.08, a first row of 2.
    QTRY_COMPARE(parameter_fields(window), (QStringList{"200", "150", "30", "1.08", "2"}));
    QVERIFY2(status_line(window).contains("empty fields filled"), qPrintable(status_line(window)));
    QVERIFY(convert_and_wait(window));
    QCOMPARE(log.messages, QStringList());
    QVERIFY(QFileInfo::exists(output.filePath("wide_color_output.png")));
}

void FormFieldsTest::secondPicture_keepsWhatFits_movesWhatDoesNot_data()
{
    QTest::addColumn<QStringList>("typed");    // x, y, detail on the 400 x 300 picture
    QTest::addColumn<QStringList>("expected"); // x, y, detail on the 320 x 480 one
    QTest::addColumn<QString>("said");
    QTest::newRow("all still fit") << QStringList{"100", "120", "30"} << QStringList{"100", "120", "30"} << "";
    QTest::newRow("centre past the right edge")
        << QStringList{"350", "100", "40"} << QStringList{"160", "240", "40"} << "centre moved to its middle (160,240)";
    QTest::newRow("detail area no longer fits")
        << QStringList{"200", "150", "290"} << QStringList{"200", "150", "32"} << "detail area set to 32";
    QTest::newRow("default does not fit near the edge")
        << QStringList{"310", "150", "290"} << QStringList{"310", "150", "21"} << "detail area set to 21";
}

void FormFieldsTest::secondPicture_keepsWhatFits_movesWhatDoesNot()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    QFETCH(QString, said);
    MyMainWindow window;
    window.open_picture(picture("wide.png"));
    QTRY_COMPARE(parameter_fields(window).size(), 5);
    QTRY_VERIFY(!parameter_fields(window).front().isEmpty());
    fill_form(window, {picture("wide.png"), typed[0], typed[1], typed[2], "1.3", "4"});
    window.open_picture(picture("tall.png"));
    QTRY_COMPARE(parameter_fields(window), (expected + QStringList{"1.3", "4"}));
    if (!said.isEmpty())
        QVERIFY2(status_line(window).contains(said), qPrintable(status_line(window)));
}

void FormFieldsTest::typedPath_countsOnceConfirmed()
{
    MyMainWindow window;
    window.show();
    QTextEdit *image = field(window, "textEdit_select_img");
    image->setFocus();
    QTest::keyClicks(image, picture("wide.png"));
    // Loaded for the preview, but not chosen until confirmed.
    QTRY_COMPARE(window.findChild<QTabWidget *>("tabs_side")->currentIndex(), 1);
    QCOMPARE(parameter_fields(window), (QStringList{"", "", "", "", ""}));
    QTest::keyClick(image, Qt::Key_Return);
    QCOMPARE(image->toPlainText(), picture("wide.png"));
    QTRY_COMPARE(parameter_fields(window), (QStringList{"200", "150", "30", "1.08", "2"}));
}

void FormFieldsTest::growthSwitch_swapsAnUntouchedDefault()
{
    MyMainWindow window;
    window.open_picture(picture("wide.png"));
    QTextEdit *increment = field(window, "textEdit_pixel_incrementor");
    QTRY_COMPARE(increment->toPlainText(), QString("1.08"));
    QTest::mouseClick(window.findChild<QRadioButton *>("radio_growth_linear"), Qt::LeftButton);
    QCOMPARE(increment->toPlainText(), QString("2"));
    QTest::mouseClick(window.findChild<QRadioButton *>("radio_growth_exponential"), Qt::LeftButton);
    QCOMPARE(increment->toPlainText(), QString("1.08"));
    // A typed value is the user's own.
    increment->setPlainText("1.3");
    QTest::mouseClick(window.findChild<QRadioButton *>("radio_growth_linear"), Qt::LeftButton);
    QCOMPARE(increment->toPlainText(), QString("1.3"));
}

void FormFieldsTest::returnInANumberField_breaksNoLine()
{
    MyMainWindow window;
    QTextEdit *detail = field(window, "textEdit_sq_size");
    QTest::keyClicks(detail, "40");
    QTest::keyClick(detail, Qt::Key_Return);
    QTest::keyClick(detail, Qt::Key_Enter);
    QCOMPARE(detail->toPlainText(), QString("40"));
}

QTEST_MAIN(FormFieldsTest)
#include "form_fields_test.moc"
