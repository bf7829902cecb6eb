// SPDX-License-Identifier: GPL-3.0-or-later
// The languages on their own, over a small window of a few named widgets:
// which translation a switch installs, what it says through its signals,
// the captions it writes and in which order, a change of language heard
// from elsewhere, a label's presses, and the translator leaving with it.
#include "translation_support.h"
#include "window/window_languages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

// Switches a WindowLanguages back and forth and compares three views of the result: the widgets'
// properties, the signals sent, and what QCoreApplication::translate answers. The translator is
// installed for the whole application, not for one window, so a test that expects English at its
// start depends on earlier windows having taken theirs away. Qt posts the change of language to
// windows as an event; no event loop runs between the steps, so tests that need it heard deliver
// it with sendPostedEvents.
Q_DECLARE_METATYPE(Qt::MouseButton)

class WindowLanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void switching_saysTheCaptionsInTheLanguage_data();
    void switching_saysTheCaptionsInTheLanguage();
    void switching_signalsTheLanguageAfterTheCaptions();
    void captionTable_hasTheLastWord();
    void useTranslation_keepsTheLanguageShown();
    void unknownTranslation_showsEnglish();
    void languageChangeFromElsewhere_saysTheCaptionsAgain();
    void labelPresses_switch_data();
    void labelPresses_switch();
    void translator_leavesWithThePart();
    void dictionaryAndHelpText_followTheTranslationNamed();
};

namespace {

// The name of a translation, as switch_language and use_translation take it; an empty name asks
// for English.
const QString kGerman = QStringLiteral("vemora_de");

// A window holding a few of the widgets the caption table names, one it
// does not name, and none of the others.
struct SmallWindow {
    SmallWindow()
    {
        // The widgets are children of root, which deletes them, and are found by object name, so
        // these names must match the ones the caption table uses.
        for (const char *name : {"btn_convert", "btn_zoom_fit"})
            (new QPushButton(&root))->setObjectName(name);
        for (const char *name : {"label_6", "label_status"})
            (new QLabel(&root))->setObjectName(name);
        // A marker text: the table has no entry for this label, so a switch must leave it as it
        // is.
        root.findChild<QLabel *>("label_status")->setText("unchanged");
        // The titles start empty, so whatever tab() reads later was written by the part. Index 0
        // is the help page, index 1 the preview.
        auto *tabs = new QTabWidget(&root);
        tabs->setObjectName("tabs_side");
        for (const char *name : {"tab_help", "tab_preview"}) {
            auto *page = new QWidget;
            page->setObjectName(name);
            tabs->addTab(page, QString());
        }
        (new QTextBrowser(&root))->setObjectName("textBrowser");
        // Made once the widgets are there to be captioned. SmallWindow does not delete it: it goes
        // together with root, which translator_leavesWithThePart checks.
        languages = new WindowLanguages(root);
    }

    // Reads by property name, so that one data row can ask for a caption and another for a tool
    // tip.
    QString said(const QString &name, const char *property) const
    {
        return root.findChild<QWidget *>(name)->property(property).toString();
    }
    QString tab(int index) const { return root.findChild<QTabWidget *>("tabs_side")->tabText(index); }
    QString help() const { return root.findChild<QTextBrowser *>("textBrowser")->toPlainText(); }

    QWidget root;
    WindowLanguages *languages = nullptr;
};

// Asks the installed translators and no widget, which tells a switch that only wrote captions from
// one that also changed the translator. Without a translation for it the text comes back as it is,
// "Convert".
QString installed_convert() { return QCoreApplication::translate("MainWindow", "Convert"); }

} // namespace

// btn_zoom_fit is there twice, for its text and its tool tip, and label_status stands for the
// widgets outside the table.
void WindowLanguagesTest::switching_saysTheCaptionsInTheLanguage_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    const char *const rows[][4] = {
        {"btn_convert", "text", "Convert", "Umwandeln"},
        {"label_6", "text", "Colouring", "Färbung"},
        {"btn_zoom_fit", "text", "Fit", "Einpassen"},
        {"btn_zoom_fit", "toolTip", "Show the whole picture", "Das ganze Bild zeigen"},
        {"label_status", "text", "unchanged", "unchanged"},
    };
    // The row's name joins widget and property, or the two btn_zoom_fit rows would have the same
    // one.
    for (const auto &row : rows)
        QTest::newRow(QByteArray(row[0]).append(' ').append(row[1]).constData())
            << QString(row[0]) << QString(row[1]) << QString::fromUtf8(row[2]) << QString::fromUtf8(row[3]);
}

void WindowLanguagesTest::switching_saysTheCaptionsInTheLanguage()
{
    QFETCH(QString, widget);
    QFETCH(QString, property);
    QFETCH(QString, english);
    QFETCH(QString, german);
    // Kept in a variable because said() takes a plain pointer into it.
    const QByteArray name = property.toLatin1();
    SmallWindow window;
    // Back and forth, and once more after the switch's events have arrived.
    for (int round = 0; round < 2; ++round) {
        // The second round starts from a window that has been to German and back and has heard the
        // events of both switches.
        window.languages->switch_language(kGerman, "German");
        QCOMPARE(window.said(widget, name), german);
        QCOMPARE(window.tab(0), QString("Hilfe"));
        QVERIFY(window.help().startsWith(QString::fromUtf8("Wie das Programm verwendet wird")));
        QCOMPARE(window.languages->translation(), kGerman);
        QCOMPARE(installed_convert(), QString("Umwandeln"));

        window.languages->switch_language({}, "English");
        QCOMPARE(window.said(widget, name), english);
        QCOMPARE(window.tab(1), QString("Preview"));
        QVERIFY(window.help().startsWith("How to use the program"));
        QCOMPARE(window.languages->translation(), QString());
        QCOMPARE(installed_convert(), QString("Convert"));
        // Delivers the language events that are still waiting from both switches in this round.
        // Hearing them late must say the captions in the language now installed, not bring the
        // German back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(window.said(widget, name), english);
    }
}

// The lambda reads the button while the signal is being sent, so the list records the order and
// also what the window showed at that moment.
void WindowLanguagesTest::switching_signalsTheLanguageAfterTheCaptions()
{
    SmallWindow window;
    QCOMPARE(window.languages->language(), QString("English"));
    QStringList heard;
    connect(window.languages, &WindowLanguages::saying_captions, this, [&] { heard << "captions"; });
    connect(window.languages, &WindowLanguages::language_switched, this, [&](const QString &language) {
        // The captions are said by the time the language is.
        heard << language + ": " + window.said("btn_convert", "text");
    });
    // The second German switch is not skipped: captions and language are said again though nothing
    // changed. The posted events are not delivered here, so three switches make exactly six
    // entries.
    window.languages->switch_language(kGerman, "German");
    window.languages->switch_language(kGerman, "German");
    window.languages->switch_language({}, "English");
    QCOMPARE(heard, (QStringList{"captions", "German: Umwandeln", "captions", "German: Umwandeln", "captions",
                                 "English: Convert"}));
    QCOMPARE(window.languages->language(), QString("English"));
}

// The form's own texts come first, so a widget the table names shows the
// table's caption whatever the form holds for it.
void WindowLanguagesTest::captionTable_hasTheLastWord()
{
    SmallWindow window;
    // Plays the form, which writes its own texts on this signal. The label gets "Umwandeln" from
    // the translator, which shows that the translator is installed before the signal is sent.
    connect(window.languages, &WindowLanguages::saying_captions, this, [&] {
        window.root.findChild<QPushButton *>("btn_convert")->setText("from the form");
        window.root.findChild<QLabel *>("label_status")->setText(installed_convert());
    });
    // The order checked is translator, saying_captions, table: the button's "from the form" is
    // overwritten by the last step.
    window.languages->switch_language(kGerman, "German");
    QCOMPARE(window.said("btn_convert", "text"), QString("Umwandeln"));
    // A widget the table does not name keeps what the others said in the language now installed.
    QCOMPARE(window.said("label_status", "text"), QString("Umwandeln"));
}

// use_translation installs the translator and writes the captions as a switch does, but language()
// stays the same and language_switched is not sent.
void WindowLanguagesTest::useTranslation_keepsTheLanguageShown()
{
    SmallWindow window;
    QSignalSpy switched(window.languages, &WindowLanguages::language_switched);
    QSignalSpy saying(window.languages, &WindowLanguages::saying_captions);
    window.languages->use_translation(kGerman);
    QCOMPARE(window.said("btn_convert", "text"), QString("Umwandeln"));
    QCOMPARE(window.languages->language(), QString("English"));
    QCOMPARE(switched.count(), 0);
    QCOMPARE(saying.count(), 1);
    window.languages->use_translation({});
    QCOMPARE(window.said("btn_convert", "text"), QString("Convert"));
    QCOMPARE(saying.count(), 2);
}

// German comes first, so the test also shows that a failed load takes the former translator away.
// translation() then reads empty, not the name asked for, while language() still takes the name
// given with it.
void WindowLanguagesTest::unknownTranslation_showsEnglish()
{
    SmallWindow window;
    window.languages->switch_language(kGerman, "German");
    window.languages->switch_language("vemora_xx", "Elsewhere");
    QCOMPARE(window.languages->translation(), QString());
    QCOMPARE(installed_convert(), QString("Convert"));
    QCOMPARE(window.said("btn_convert", "text"), QString("Convert"));
    QCOMPARE(window.languages->language(), QString("Elsewhere"));
}

void WindowLanguagesTest::languageChangeFromElsewhere_saysTheCaptionsAgain()
{
    SmallWindow window;
    QSignalSpy saying(window.languages, &WindowLanguages::saying_captions);
    {
        // Installed without the part's help and gone again at the end of this block, so the part
        // can learn of both changes only through the events.
        InstalledTranslation german(kGerman);
        QVERIFY(german.loaded);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(saying.count(), 1);
        QCOMPARE(window.said("btn_convert", "text"), QString("Umwandeln"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // The count runs on from the block above: one change of language says the captions once.
    QCOMPARE(saying.count(), 2);
    QCOMPARE(window.said("btn_convert", "text"), QString("Convert"));
}

void WindowLanguagesTest::labelPresses_switch_data()
{
    // The column type needs the metatype declared at the top.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void WindowLanguagesTest::labelPresses_switch()
{
    QFETCH(Qt::MouseButton, button);
    SmallWindow window;
    auto *label = new QLabel("Deutsch", &window.root);
    // The label carries its own target in two dynamic properties: the language to report and the
    // translation to load.
    label->setProperty("language", "German");
    label->setProperty("translation", kGerman);
    window.languages->switch_on_press(*label);
    QSignalSpy switched(window.languages, &WindowLanguages::language_switched);
    // A press without a release is enough to switch.
    QTest::mousePress(label, button);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.front().front().toString(), QString("German"));
    QCOMPARE(window.said("btn_convert", "text"), QString("Umwandeln"));
    // The label keeps its own text: it is no caption of the table.
    QCOMPARE(label->text(), QString("Deutsch"));
    // Puts the application back to English before the next row starts.
    window.languages->switch_language({}, "English");
}

void WindowLanguagesTest::translator_leavesWithThePart()
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<SmallWindow>();
    window->languages->switch_language(kGerman, "German");
    QCOMPARE(installed_convert(), QString("Umwandeln"));
    // Takes root and the part with it; its translator must be gone from the application at once,
    // with no switch back to English first.
    window.reset();
    QCOMPARE(installed_convert(), QString("Convert"));
}

void WindowLanguagesTest::dictionaryAndHelpText_followTheTranslationNamed()
{
    // Static, so it works from the translation's name alone, with no window made yet.
    const QMap<QString, QString> german = WindowLanguages::caption_dictionary(kGerman);
    QCOMPARE(german.value("Convert"), QString("Umwandeln"));
    QCOMPARE(german.value("Pixel Incrementor"), QString("Wachstum"));
    QVERIFY(!german.contains("VEMORA")); // the same in both languages
    // This is the text with its markup; the browser's toPlainText in the switching test has no
    // tags.
    QVERIFY(WindowLanguages::help_text(kGerman).startsWith(QString::fromUtf8("<b>Wie das Programm")));
    QVERIFY(WindowLanguages::help_text({}).startsWith("<b>How to use the program: </b>"));
    // A translation there is none of says the English.
    QCOMPARE(WindowLanguages::help_text("vemora_xx"), WindowLanguages::help_text({}));
    // Whatever the window shows.
    SmallWindow window;
    window.languages->switch_language(kGerman, "German");
    // With German installed by the window, the answers must still follow the name given: the two
    // names without a translation agree, and the dictionary equals the one read before the switch.
    QCOMPARE(WindowLanguages::help_text({}), WindowLanguages::help_text("vemora_xx"));
    QCOMPARE(WindowLanguages::caption_dictionary(kGerman), german);
    window.languages->switch_language({}, "English");
}

// Runs the slots under a QApplication, which both the widgets and the translators installed here
// need.
QTEST_MAIN(WindowLanguagesTest)
#include "window_languages_test.moc"
