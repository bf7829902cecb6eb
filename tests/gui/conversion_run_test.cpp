// SPDX-License-Identifier: GPL-3.0-or-later
// The Convert button: the eight checks in order, then the first row's,
// blanks around numbers, the refusals that come after the checks, and a
// whole run on a small generated picture.
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

// Drives the main window through its form and compares the messages, files, progress bars and
// stored numbers that a conversion leaves behind. Input is tested at two depths: rows for the form
// checks end inside start_conversion or validate_inputs, while rows for later refusals and real
// runs go through convert_and_wait and need a finished run before anything is read. Qt Test calls
// init before each data row as well as each plain test, so output from one row can't reach the
// next. The tests share the process's current directory, because the picture and "Output" are
// named by relative paths.
class ConversionRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void failingCheck_showsItsMessageAndTouchesNothing_data();
    void failingCheck_showsItsMessageAndTouchesNothing();
    void wellFormedInput_passesTheChecks_data();
    void wellFormedInput_passesTheChecks();
    void refusedRun_saysWhyAndWritesNothing_data();
    void refusedRun_saysWhyAndWritesNothing();
    void blanksAroundNumbers_giveTheRunTheNumbers();
    void fullRun_writesEveryOutputWithBarsAtTheEnd();

private:
    // Owns the current test's folder; replacing the pointer deletes the previous folder with
    // everything a run wrote there.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

const char *const kPicture = "photo.png";

// Order of the fields: picture, centre x, centre y, detail size, increment, first row. On the 160
// x 120 picture the centre (80, 60) is the exact middle, and a detail area of 20 spans 70 to 90
// across, well inside the edges.
FormInput valid_input()
{
    return {kPicture, "80", "60", "20", "1.5", "4"};
}

// Sorted by name so that callers can compare with a fixed list. A folder that does not exist gives
// an empty list, and subfolders are not reported.
QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void ConversionRunTest::init()
{
    // Every test gets its own working directory, where "Output" is created.
    workDir = std::make_unique<QTemporaryDir>();
    // Must come before the picture is saved, since kPicture is a relative name and would otherwise
    // land in the previous directory.
    QVERIFY(QDir::setCurrent(workDir->path()));
    vemora::testing::save_picture(kPicture, vemora::testing::make_photo_like(160, 120));
}

void ConversionRunTest::failingCheck_showsItsMessageAndTouchesNothing_data()
{
    QTest::addColumn<FormInput>("input");
    QTest::addColumn<QString>("message");
    const QString noImage = "Please select image to proceed..!";
    const QString missing = "Path of input image does not exists!";
    const QString noCenter = "Please select the center of detailed area..!";
    const QString centerDigits = "Please provide numeric input in center x and center y..!";
    const QString noDetail = "Please provide input the detail area sq size..!";
    const QString detailDigits = "Please provide numeric input in detail area sq size..!";
    const QString noIncrement = "Please input the Pixel Incrementor..!";
    const QString incrementNumber = "Please provide numeric input in Pixel Incrementor..!";
    const QString firstRowNumber = "Please provide numeric input in resolution of the first row..!";

    QTest::newRow("every field empty") << FormInput{} << noImage;
    // Several fields are wrong at once here, so the expected message also pins the order: the path
    // is judged before the centre.
    QTest::newRow("image missing, rest bad too") << FormInput{"nowhere.png", "", "a", "", "", ""} << missing;
    // "." exists, so it gets past the path check and stops at the empty centre. That it is a
    // folder is only refused later, in the run itself.
    QTest::newRow("folder as image, no centre") << FormInput{".", "", "", "", "", ""} << noCenter;
    QTest::newRow("x without y") << FormInput{kPicture, "80", "", "20", "1.5", ""} << noCenter;
    QTest::newRow("y without x") << FormInput{kPicture, "", "60", "20", "1.5", ""} << noCenter;
    QTest::newRow("letter in y") << FormInput{kPicture, "80", "6a", "20", "1.5", ""} << centerDigits;
    QTest::newRow("blank in x") << FormInput{kPicture, "8 0", "60", "20", "1.5", ""} << centerDigits;
    QTest::newRow("minus in y") << FormInput{kPicture, "80", "-60", "20", "1.5", ""} << centerDigits;
    QTest::newRow("detail size empty") << FormInput{kPicture, "80", "60", "", "1.5", ""} << noDetail;
    // Blanks are stripped from the ends before the test for emptiness, so a lone blank gives the
    // "empty" message and not the "numeric" one. Blanks inside a number, as in "2 0", stay and
    // make it non-numeric.
    QTest::newRow("blank detail size is empty") << FormInput{kPicture, "80", "60", " ", "1.5", ""} << noDetail;
    QTest::newRow("line breaks alone are empty") << FormInput{kPicture, "\n", "60", "20", "1.5", ""} << noCenter;
    QTest::newRow("blank inside the size") << FormInput{kPicture, "80", "60", "2 0", "1.5", ""} << detailDigits;
    QTest::newRow("detail size with a point") << FormInput{kPicture, "80", "60", "20.0", "1.5", ""} << detailDigits;
    QTest::newRow("increment empty") << FormInput{kPicture, "80", "60", "20", "", ""} << noIncrement;
    QTest::newRow("increment with a comma") << FormInput{kPicture, "80", "60", "20", "1,5", ""} << incrementNumber;
    QTest::newRow("increment with two points") << FormInput{kPicture, "80", "60", "20", "1.5.", ""} << incrementNumber;
    QTest::newRow("increment on two lines") << FormInput{kPicture, "80", "60", "20", "1.5\n2", ""} << incrementNumber;
    QTest::newRow("first row with letters") << FormInput{kPicture, "80", "60", "20", "2", "abc"} << firstRowNumber;
    QTest::newRow("first row with a point") << FormInput{kPicture, "80", "60", "20", "2", "4.0"} << firstRowNumber;
    // The first row takes digits only, whereas the increment accepts a sign: "+2" is well formed
    // there.
    QTest::newRow("first row with a sign") << FormInput{kPicture, "80", "60", "20", "2", "+4"} << firstRowNumber;
    QTest::newRow("first row checked after the increment")
        << FormInput{kPicture, "80", "60", "20", "1,5", "abc"} << incrementNumber;
}

void ConversionRunTest::failingCheck_showsItsMessageAndTouchesNothing()
{
    QFETCH(FormInput, input);
    QFETCH(QString, message);
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, input);

    window.start_conversion();

    // Comparing the whole list proves that checking stops at the first failure, with no second
    // message. There is no wait before this line, so the message has to be out by the time
    // start_conversion returns.
    QCOMPARE(log.messages, QStringList{message});
    QVERIFY2(!QDir("Output").exists(), "a refused check must not create the output folder");
    QCOMPARE(window.findChild<QProgressBar *>("progressBar_net_gen")->value(), 0);
}

void ConversionRunTest::wellFormedInput_passesTheChecks_data()
{
    QTest::addColumn<FormInput>("input");
    QTest::newRow("typical") << valid_input();
    QTest::newRow("leading zeros") << FormInput{kPicture, "0080", "060", "020", "1.5", ""};
    QTest::newRow("first row left empty") << FormInput{kPicture, "80", "60", "20", "2", ""};
    QTest::newRow("first row of blanks is empty") << FormInput{kPicture, "80", "60", "20", "2", "  \n"};
    QTest::newRow("blanks around every number") << FormInput{kPicture, " 80 ", "\t60", "20\n", "\n1.5 ", " 4 "};
    QTest::newRow("increment with sign") << FormInput{kPicture, "80", "60", "20", "+2", ""};
    QTest::newRow("increment point first") << FormInput{kPicture, "80", "60", "20", "-.5", ""};
    QTest::newRow("increment point last") << FormInput{kPicture, "80", "60", "20", "3.", ""};
    // The checks look at how the text is written, not whether it suits the picture: 9999 passes on
    // a picture 160 wide. Fit is judged once the run has begun.
    QTest::newRow("size beyond the picture") << FormInput{kPicture, "80", "60", "9999", "1.5", ""};
}

void ConversionRunTest::wellFormedInput_passesTheChecks()
{
    QFETCH(FormInput, input);
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, input);
    QVERIFY(window.validate_inputs());
    QVERIFY(log.messages.isEmpty());
}

void ConversionRunTest::refusedRun_saysWhyAndWritesNothing_data()
{
    QTest::addColumn<FormInput>("input");
    QTest::addColumn<QString>("outputDir");
    QTest::addColumn<QString>("reason");
    FormInput input = valid_input();
    QTest::newRow("folder named as image") << FormInput{".", "80", "60", "20", "1.5", ""} << "Output" << "is a folder";
    QTest::newRow("file that is no picture") << FormInput{"notes.png", "80", "60", "20", "1.5", ""} << "Output"
                                             << "could not be read as a picture";
    // Half of 20 is 10, so x may go from 10 to 160 - 10 = 150. A centre at 5 would put the left
    // edge at -5.
    QTest::newRow("detail area past the edge") << FormInput{kPicture, "5", "60", "20", "1.5", ""} << "Output"
                                               << "must lie between 10 and 150";
    // "0" consists of digits and so passes the form check; its value is refused only by the run.
    QTest::newRow("first row of width 0") << FormInput{kPicture, "80", "60", "20", "1.5", "0"} << "Output"
                                          << "at least 1 pixel";
    QTest::newRow("shrinking factor") << FormInput{kPicture, "80", "60", "20", "0.5", "4"} << "Output"
                                      << "Use a factor of 1 or more";
    // Nothing creates "vanished", so the run has to report a missing output folder.
    QTest::newRow("output folder gone") << input << "vanished" << "does not exist";
}

void ConversionRunTest::refusedRun_saysWhyAndWritesNothing()
{
    QFETCH(FormInput, input);
    QFETCH(QString, outputDir);
    QFETCH(QString, reason);
    // The name ends like a picture but the content is plain text, so the refusal has to come from
    // decoding and not from the extension.
    QFile notes("notes.png");
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();
    QVERIFY(QDir().mkdir("Output"));
    // Uses a name that a successful run also writes, so a refused run that overwrites or clears
    // earlier results is caught by the comparisons below.
    QFile earlier("Output/Output_color.png");
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier run") > 0);
    earlier.close();

    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, input);
    window.output_dir = outputDir;
    QVERIFY(convert_and_wait(window));

    // Checked first because front() on an empty list is undefined.
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.messages.front().contains(reason), qPrintable(log.messages.front()));
    QCOMPARE(files_in("Output"), QStringList{"Output_color.png"});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier run"));
    QVERIFY(window.findChild<QPushButton *>("btn_convert")->isEnabled());
}

void ConversionRunTest::blanksAroundNumbers_giveTheRunTheNumbers()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, {kPicture, " 80\n", "\n60 ", "  20", "1.5\t", " 4 "});
    QVERIFY(convert_and_wait(window));
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(window.center, (vemora::Point{80, 60}));
    QCOMPARE(window.det_area_size, 20);
    QCOMPARE(window.pixel_size_incrementor, 1.5);
    QCOMPARE(window.first_layer_resolution, 4);
    QVERIFY(QFile::exists("Output/photo_color_output.png"));
}

void ConversionRunTest::fullRun_writesEveryOutputWithBarsAtTheEnd()
{
    MyMainWindow window;
    MessageLog log(window);
    fill_form(window, valid_input());
    auto *convert = window.findChild<QPushButton *>("btn_convert");
    auto *netBar = window.findChild<QProgressBar *>("progressBar_net_gen");

    // Events are processed during the run: Convert must be off and a second
    // start must not begin beside the first.
    QList<bool> convertEnabledDuringRun;
    // Connected before the run so that the first change of the bar is seen. Each change records
    // the button's state and tries a second start, which must be ignored without a message, as the
    // empty log below confirms.
    connect(netBar, &QProgressBar::valueChanged, &window, [&] {
        convertEnabledDuringRun << convert->isEnabled();
        window.start_conversion();
    });
    // A spy counts only signals sent after it is built, so it has to precede the run. A count of
    // one shows that the nested starts led to no run of their own.
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QVERIFY(convert_and_wait(window));
    QCOMPARE(ended.size(), 1);

    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join('\n')));
    QCOMPARE(files_in("Output"),
             (QStringList{"Output_color.png", "photo_color_output.png", "photo_net.png", "photo_output.svg"}));
    for (const char *png : {"Output/Output_color.png", "Output/photo_color_output.png", "Output/photo_net.png"}) {
        // imread returns an empty Mat for a missing or unreadable file, so its 0 x 0 size fails
        // the next check too.
        const cv::Mat written = cv::imread(png, cv::IMREAD_UNCHANGED);
        QVERIFY2(written.cols == 160 && written.rows == 120, png);
    }
    QCOMPARE(netBar->value(), 100);
    QCOMPARE(window.findChild<QProgressBar *>("progressBar_color_appl")->value(), 100);
    // Without this, a bar that never moved would leave the list empty and the next check would
    // pass having tested nothing.
    QVERIFY(!convertEnabledDuringRun.isEmpty());
    QVERIFY(!convertEnabledDuringRun.contains(true));
    QVERIFY(convert->isEnabled() && !window.is_converting());
    QCOMPARE(window.center, (vemora::Point{80, 60}));
    QCOMPARE(window.det_area_size, 20);
    QCOMPARE(window.first_layer_resolution, 4);
}

QTEST_MAIN(ConversionRunTest)
#include "conversion_run_test.moc"
