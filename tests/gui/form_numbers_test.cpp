// Reading the increment field: every form of decimal number the checks let through.
#include "app/form_numbers.h"

#include <QTest>

// Checks that parse_decimal turns eight accepted spellings of a number into the right double;
// QtTest runs the test once per row of the _data slot, so covering another form takes just a new
// row.
class FormNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void parseDecimal_readsEveryAcceptedForm_data();
    void parseDecimal_readsEveryAcceptedForm();
};

void FormNumbersTest::parseDecimal_readsEveryAcceptedForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "1.5" << 1.5;
    QTest::newRow("whole") << "2" << 2.0;
    QTest::newRow("plus sign") << "+2.25" << 2.25;
    QTest::newRow("minus, point first") << "-.5" << -0.5;
    QTest::newRow("point first") << ".75" << 0.75;
    QTest::newRow("point last") << "3." << 3.0;
    QTest::newRow("leading zeros") << "007.125" << 7.125;
    QTest::newRow("plus, point first") << "+.5" << 0.5;
}

void FormNumbersTest::parseDecimal_readsEveryAcceptedForm()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference; the values listed are exact in binary
    // anyway, such as 7.125 for "007.125".
    QCOMPARE(vemora::gui::parse_decimal(text), value);
}

QTEST_MAIN(FormNumbersTest)
#include "form_numbers_test.moc"
