// SPDX-License-Identifier: GPL-3.0-or-later
// German mode says nothing in English: the Info boxes of the checks and of
// the core's refusals, the status line that repeats them, the preview's
// caption and the picker. Each German text is compared with what the same
// step says in English mode, which stays as it always was.
#include "picker/otherClass.h"
#include "preview/net_preview.h"
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Drives real main windows through failing steps and compares what they say in English with what
// they say in German. A data row gives the form, the step and any special environment; take_step
// runs it in a new window for each language and hands back the messages and status line as a Said.
// verify_no_english then searches the German text for the English sentences, so a text left
// untranslated fails without its German wording being listed here. The caption and picker tests
// switch a live window instead. The metatype declaration lets a data column carry NetParameters.
Q_DECLARE_METATYPE(vemora::NetParameters)

class GermanModeTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest knows this slot by its name and runs it before each data row, so no row sees files
    // left by another.
    void init();
    void infoBoxAndStatus_sayNoEnglish_data();
    void infoBoxAndStatus_sayNoEnglish();
    void previewCaption_saysNoEnglish_data();
    void previewCaption_saysNoEnglish();
    void picker_opensInTheLanguageShown();

private:
    // Owns the folder the tests run in. Replacing the pointer in init() deletes the previous
    // folder with its contents.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

// A relative name, found only because init() makes the temporary folder the current directory
// before it saves the picture there.
const char *const kPicture = "photo.png";

// Sends a press without a release, so the language has to change on the press itself.
void press(MyMainWindow &window, const char *languageLabel)
{
    QTest::mousePress(window.findChild<QLabel *>(languageLabel), Qt::LeftButton);
}

QString status_of(const MyMainWindow &window)
{
    return window.findChild<QLabel *>("label_status")->text();
}

// What one run said, copied out so that it outlives the window, which take_step destroys on
// return.
struct Said {
    QStringList messages;
    QString status;
};

// Fills the form, takes the step and waits for what the Info box says.
void take_step(const QString &language, const FormInput &input, const QString &step, Said &said)
{
    // A new window for each call starts in English, which is why the English run needs no press.
    // The log must be attached before the step so that it catches the box.
    MyMainWindow window;
    MessageLog log(window);
    // The switch comes before the form is filled and the step taken, so the message is composed in
    // German from the start rather than translated afterwards.
    if (language == "German")
        press(window, "label_lang_german");
    fill_form(window, input);
    // "check" and "convert" are words of this test; any other step is taken as the object name of
    // a button to click.
    if (step == "check")
        window.validate_inputs();
    else if (step == "convert")
        convert_and_wait(window);
    else
        QTest::mouseClick(window.findChild<QPushButton *>(step), Qt::LeftButton);
    // Picker and Auto read the picture off the window's thread.
    QTRY_VERIFY_WITH_TIMEOUT(!log.messages.isEmpty(), 30'000);
    // Reached only once a message has come. On a timeout the macro above returns from this helper
    // alone, said stays empty, and the caller's check for exactly one message fails with 0.
    said = {log.messages, status_of(window)};
}

// Each sentence of the English text; a German text must hold none of them.
QStringList sentences_of(const QString &english)
{
    QStringList parts;
    // "Please select image to proceed..!" gives one part, as the empty pieces between the closing
    // marks are skipped. Commas do not split, so the message on the detail area gives two: one up
    // to "picture", one from "For this size".
    for (const QString &part : english.split(QRegularExpression("[.!:;·]\\s*"), Qt::SkipEmptyParts)) {
        // Numbers, names and paths read the same in both languages.
        if (part.contains(QRegularExpression("[a-z]{3,}")))
            parts << part.trimmed();
    }
    return parts;
}

void verify_no_english(const QString &german, const QString &english)
{
    // An empty German text would hold no English sentence and pass the loop below, so it is
    // refused first; the English text is printed to tell which message is missing.
    QVERIFY2(!german.isEmpty(), qPrintable(english));
    for (const QString &sentence : sentences_of(english))
        QVERIFY2(!german.contains(sentence), qPrintable(german + " holds " + sentence));
}

} // namespace

void GermanModeTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    // The current directory belongs to the whole process, so relative paths used by the window
    // resolve here too. If this fails, QtTest does not go on to run the test function.
    QVERIFY(QDir::setCurrent(workDir->path()));
    vemora::testing::save_picture(kPicture, vemora::testing::make_photo_like(160, 120));
}

void GermanModeTest::infoBoxAndStatus_sayNoEnglish_data()
{
    // The fields run picture, centre x, centre y, detail size, increment, first row. In the
    // "check" rows exactly one of them is wrong, so the expected message does not depend on the
    // order of the checks; the first row may stay empty.
    QTest::addColumn<FormInput>("input");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("english"); // the Info box in English mode; "" for any
    QTest::addColumn<QString>("cascade"); // the face cascade to use; "" for the usual one
    QTest::newRow("no picture") << FormInput{"", "5", "5", "10", "1.5", ""} << "check"
                                << "Please select image to proceed..!" << "";
    QTest::newRow("missing picture") << FormInput{"missing.png", "5", "5", "10", "1.5", ""} << "check"
                                     << "Path of input image does not exists!" << "";
    QTest::newRow("no centre") << FormInput{kPicture, "", "5", "10", "1.5", ""} << "check"
                               << "Please select the center of detailed area..!" << "";
    QTest::newRow("centre not a number") << FormInput{kPicture, "a", "5", "10", "1.5", ""} << "check"
                                         << "Please provide numeric input in center x and center y..!" << "";
    QTest::newRow("no detail size") << FormInput{kPicture, "5", "5", "", "1.5", ""} << "check"
                                    << "Please provide input the detail area sq size..!" << "";
    QTest::newRow("detail size not a number") << FormInput{kPicture, "5", "5", "x", "1.5", ""} << "check"
                                              << "Please provide numeric input in detail area sq size..!" << "";
    QTest::newRow("no increment") << FormInput{kPicture, "5", "5", "10", "", ""} << "check"
                                  << "Please input the Pixel Incrementor..!" << "";
    QTest::newRow("increment not a number") << FormInput{kPicture, "5", "5", "10", "abc", ""} << "check"
                                            << "Please provide numeric input in Pixel Incrementor..!" << "";
    QTest::newRow("first row not a number") << FormInput{kPicture, "5", "5", "10", "1.5", "z"} << "check"
                                            << "Please provide numeric input in resolution of the first row..!" << "";
    // Half of 20 is 10, so x must lie in 10 to 160 - 10 = 150 and y in 10 to 120 - 10 = 110. The
    // centre (5, 60) breaks the rule in x alone.
    QTest::newRow("core: detail area outside")
        << FormInput{kPicture, "5", "60", "20", "1.5", "4"} << "convert"
        << "The detail area of 20 pixels around the centre (5, 60) does not fit inside the 160 x 120 picture. For "
           "this size the centre x must lie between 10 and 150, and y between 10 and 110." << "";
    // The growth stays at the form's initial exponential choice, where a factor of 0.5 would halve
    // the blocks. The wording is left open, as in the unreadable picture rows; the German is still
    // compared with whatever the English run said.
    QTest::newRow("core: factor narrows the blocks")
        << FormInput{kPicture, "80", "60", "20", "0.5", "4"} << "convert" << "" << "";
    QTest::newRow("picker: no picture") << FormInput{"", "", "", "", "", ""} << "btn_select_center"
                                        << "Please select image to proceed..!" << "";
    QTest::newRow("picker: unreadable picture") << FormInput{"missing.png", "", "", "", "", ""}
                                                << "btn_select_center" << "" << "";
    QTest::newRow("auto: unreadable picture") << FormInput{"missing.png", "", "", "10", "", ""}
                                              << "btn_auto_center" << "" << "";
    QTest::newRow("auto: unreadable face cascade")
        << FormInput{kPicture, "", "", "10", "", ""} << "btn_auto_center"
        << "The face detector's cascade file \"missing.xml\" could not be read; using the most salient region "
           "instead."
        << "missing.xml";
}

void GermanModeTest::infoBoxAndStatus_sayNoEnglish()
{
    QFETCH(FormInput, input);
    QFETCH(QString, step);
    QFETCH(QString, english);
    QFETCH(QString, cascade);
    // Read before it is overwritten, since the environment is shared by the whole process and
    // later rows need the usual cascade back.
    const QByteArray usualCascade = qgetenv("VEMORA_FACE_CASCADE");
    if (!cascade.isEmpty())
        qputenv("VEMORA_FACE_CASCADE", cascade.toUtf8());
    // A guard rather than a last line, because a failing QCOMPARE or QVERIFY leaves the function
    // early and would skip a plain restore.
    auto restore = qScopeGuard([&] { qputenv("VEMORA_FACE_CASCADE", usualCascade); });
    Said inEnglish;
    take_step("English", input, step, inEnglish);
    // Exactly one box: a second message would fail here, and the front() calls below rely on there
    // being one.
    QCOMPARE(inEnglish.messages.size(), 1);
    if (!english.isEmpty())
        QCOMPARE(inEnglish.messages.front(), english);
    Said inGerman;
    take_step("German", input, step, inGerman);
    QCOMPARE(inGerman.messages.size(), 1);
    verify_no_english(inGerman.messages.front(), inEnglish.messages.front());
    // The picker says nothing on the status line; the others repeat the box.
    if (inEnglish.status.isEmpty())
        QCOMPARE(inGerman.status, QString());
    else
        verify_no_english(inGerman.status, inEnglish.status);
}

void GermanModeTest::previewCaption_saysNoEnglish_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<vemora::NetParameters>("params");
    QTest::addColumn<bool>("colours");
    // The centre is the middle of the 2000 x 1500 picture that the test announces, so a detail
    // area of 400 fits well inside it.
    vemora::NetParameters noted; // a default first row and a fractional linear increment
    noted.center = {1000, 750};
    noted.det_area_size = 400;
    noted.growth_type = vemora::GrowthType::Linear;
    noted.increment = 0.3;
    vemora::NetParameters refused = noted;
    // 5000 is larger than both sides of the 2000 x 1500 picture, so no centre could make it fit.
    refused.det_area_size = 5000;
    QTest::newRow("no picture") << false << noted << false;
    QTest::newRow("a net with notes") << true << noted << true;
    QTest::newRow("a net the core refuses") << true << refused << false;
}

void GermanModeTest::previewCaption_saysNoEnglish()
{
    QFETCH(bool, picture);
    QFETCH(vemora::NetParameters, params);
    QFETCH(bool, colours);
    MyMainWindow window;
    auto *preview = window.findChild<NetPreview *>("preview");
    preview->set_parameters(params, vemora::ColourMode::Average);
    // The image is a fifth of the full size passed beside it; the parameters above are in pixels
    // of the full picture, not of this reduced one.
    if (picture)
        preview->set_picture(QImage(400, 300, QImage::Format_RGB888), {2000, 1500});
    preview->set_show_colours(colours);
    // Taken before the switch, for two uses: the source of the sentences German must not hold, and
    // the exact text that has to return at the end.
    const QString english = preview->status_text();

    press(window, "label_lang_german");
    verify_no_english(preview->status_text(), english);
    // The tooltip repeats the caption, so it has to be renewed by the same switch.
    QCOMPARE(preview->toolTip(), preview->status_text());
    press(window, "label_lang_eng");
    // Full equality, not just the absence of German: the picture and the parameters must still be
    // described as before.
    QCOMPARE(preview->status_text(), english);
}

void GermanModeTest::picker_opensInTheLanguageShown()
{
    MyMainWindow window;
    const QString english = Select_Center_window(window.selected_language).pushButton->text();
    QCOMPARE(english, QString("Save"));
    press(window, "label_lang_german");
    // This picker stays open while the window goes back to English below; it takes its language
    // from the value passed here.
    Select_Center_window picker(window.selected_language);
    QCOMPARE(picker.pushButton->text(), QString("Speichern"));
    press(window, "label_lang_eng");
    // Delivers language change events still in the queue, so the next check also covers a late
    // one: the open picker keeps "Speichern", while a newly built one says "Save".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(picker.pushButton->text(), QString("Speichern"));
    QCOMPARE(Select_Center_window(window.selected_language).pushButton->text(), english);
}

QTEST_MAIN(GermanModeTest)
#include "german_mode_test.moc"
