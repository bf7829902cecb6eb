// SPDX-License-Identifier: GPL-3.0-or-later
// The caption switch: both caption sets over the whole table, the help
// texts, the side tabs and the preview, which mouse buttons switch, and
// that nothing but captions changes.
#include "preview/net_preview.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>

// Builds a fresh main window in each test, presses the mouse on one of the two language labels,
// and reads the captions back from the widgets by object name. The data slots hold the tables of
// widgets and expected texts, and the test slots walk them through the three small helpers below.
// No window is shared, yet a pressed language also reaches QCoreApplication::translate, which is
// application-wide. Some tests end in German, so the later ones that first compare English
// captions also rely on a new window starting in English again.
class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data runs first and fills a table, then
    // its partner runs once per row. Rename both together, or QFETCH finds no data.
    void captions_followTheLanguageLabels_data();
    void captions_followTheLanguageLabels();
    void helpText_followsTheLanguageLabels();
    void helpText_isMended_data();
    void helpText_isMended();
    void hintsTooltipsAndTagline_followTheLanguageLabels_data();
    void hintsTooltipsAndTagline_followTheLanguageLabels();
    void germanDictionary_isTheTranslationsView();
    void sideTabsAndPreview_followTheLanguageLabels();
    void anyMouseButton_switches_data();
    void anyMouseButton_switches();
    void switching_changesCaptionsOnly();
};

namespace {

// Goes through the Qt property "text" instead of a cast, so one helper serves labels, push
// buttons, radio buttons and check boxes. A widget without that property yields an empty string,
// which fails against any caption in the tables.
QString caption_of(const MyMainWindow &window, const QString &name)
{
    // The result of findChild is used unchecked: the name has to match an object in the window's
    // form exactly, so renaming a widget there means changing the tables here too.
    return window.findChild<QWidget *>(name)->property("text").toString();
}

// Sends a press with no release after it, so the tests hold the labels to switching on the press
// itself.
void press(MyMainWindow &window, const char *languageLabel, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(window.findChild<QLabel *>(languageLabel), button);
}

// Runs the HTML through Qt's own rich text conversion, which drops tags and turns a br into a line
// break. The result can then be compared with the browser's toPlainText().
QString visible_text(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

} // namespace

void LanguagesTest::captions_followTheLanguageLabels_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // Columns are object name, English, German. Rows with equal texts, such as VEMORA, x or the
    // zoom signs, check that the switch leaves those captions as they are.
    const char *const rows[][3] = {
        {"label", "VEMORA", "VEMORA"},
        {"label_2", "Pixel Incrementor", "Wachstum"},
        {"label_4", "Square Size of Detail Area", "Größe des Zentrums"},
        {"label_5", "Select Center of Detail Area", "Wähle das Zentrum"},
        {"label_3", "Select image", "Wähle ein Bild"},
        {"label_6", "Colouring", "Färbung"},
        {"radio_most_frequent", "Most Frequently", "Häufigste"},
        {"radio_random", "Random", "Zufällige"},
        {"radio_average", "Average", "Berechnen"},
        {"btn_convert", "Convert", "Umwandeln"},
        {"btn_browse", "Browse", "Stöbern"},
        {"btn_select_center", "Click To select", "Auswählen"},
        {"label_netGen", "Net Generated", "Netz generiert"},
        {"label_colorGen", "Color Generated", "Farbe generiert"},
        {"label_7", "Growth", "Wachstum"},
        {"radio_growth_exponential", "Exponential", "Exponentiell"},
        {"radio_growth_linear", "Linear", "Linear"},
        {"label_8", "Resolution of the first row", "Auflösung der ersten Reihe"},
        {"label_9", ".. or type it manually here", "...oder manuelle Eingabe"},
        {"label_10", "x", "x"},
        {"label_11", "y", "y"},
        {"label_14", "Click to show result after conversion", "Nach der Umwandlung anzeigen"},
        {"checkBox_show_result", "Show Result", "Zeige Ergebnis"},
        {"checkBox_strip_metadata", "Strip metadata", "Metadaten entfernen"},
        {"checkBox_svg_detail_image", "Detail area as one picture in the SVG", "Detailbereich als ein Bild im SVG"},
        {"label_15", "Save Converted files to directory", "Speichern unter"},
        {"btn_browse_output", "Browse", "Stöbern"},
        {"btn_cancel", "Cancel", "Abbrechen"},
        {"btn_undo", "Undo", "Rückgängig"},
        {"btn_redo", "Redo", "Wiederholen"},
        {"btn_picture_alone", "Before", "Vorher"},
        {"btn_zoom_in", "+", "+"},
        {"btn_zoom_out", "\u2212", "\u2212"},
        {"btn_open_folder", "Open folder", "Ordner öffnen"},
    };
    // The object name doubles as the row name, so a failure names the widget at fault. The
    // captions hold umlauts and a minus sign outside ASCII, hence the explicit decoding from
    // UTF-8.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
}

void LanguagesTest::captions_followTheLanguageLabels()
{
    QFETCH(QString, widget);
    QFETCH(QString, english);
    QFETCH(QString, german);
    MyMainWindow window;
    QCOMPARE(caption_of(window, widget), english); // the form starts out in English

    // Back and forth, and once more after the switch's events have arrived.
    for (int round = 0; round < 2; ++round) {
        press(window, "label_lang_german");
        // Compared straight after the press, with no event loop in between: the captions have to
        // change within the press handler, not when a queued event arrives.
        QCOMPARE(caption_of(window, widget), german);
        QCOMPARE(window.selected_language, QString("German"));

        press(window, "label_lang_eng");
        QCOMPARE(caption_of(window, widget), english);
        QCOMPARE(window.selected_language, QString("English"));
        // Delivers the queued language change events to every receiver now. The compare after it
        // would catch a late event that put German captions back, and the second round then starts
        // from a window that has already handled such events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(caption_of(window, widget), english);
    }
}

void LanguagesTest::helpText_followsTheLanguageLabels()
{
    MyMainWindow window;
    const auto *browser = window.findChild<QTextBrowser *>("textBrowser");
    // Taken before any press, so the last English text can be held against what the window first
    // showed, not just against the stored HTML.
    const QString atStart = browser->toPlainText();
    // The creator and website captions are not for translation. They are saved here and have to
    // read the same once German is chosen.
    const QString creator = caption_of(window, "label_creator");
    const QString website = caption_of(window, "label_website");

    press(window, "label_lang_german");
    // The line break before "1)" comes from a br in the HTML. The space before it is part of the
    // text and has to stay in the expected string.
    QVERIFY(browser->toPlainText().startsWith(QString::fromUtf8("Wie das Programm verwendet wird: \n1) Wähle, durch")));
    QVERIFY(browser->toPlainText().contains(QString::fromUtf8("a) Linear \u2013 Die Quadrate")));
    QCOMPARE(browser->toPlainText(), visible_text(window.text_how_to_use_german));
    QCOMPARE(caption_of(window, "label_creator"), creator);
    QCOMPARE(caption_of(window, "label_website"), website);

    press(window, "label_lang_eng");
    QCOMPARE(browser->toPlainText(), visible_text(window.text_how_to_use_eng));
    QCOMPARE(browser->toPlainText(), atStart);
    QVERIFY(browser->toPlainText().contains(QString::fromUtf8("upper ''Browse''-Button.")));
    QVERIFY(browser->toPlainText().contains(QString::fromUtf8("a) Linear \u2013 The pixels")));
    // From here the stored HTML is checked, not the shown text: bold tags and br are gone from
    // toPlainText(), so only the source can prove that the step numbers are bold and start a new
    // line.
    QVERIFY(window.text_how_to_use_eng.startsWith("<b>How to use the program: </b><br><b>1)</b> Select"));
    QVERIFY(window.text_how_to_use_eng.contains("the results will be created.<br><b>11)</b>"));
    QVERIFY(window.text_how_to_use_german.contains(QString::fromUtf8("zeigen den Fortschritt an.<br><b>11)</b>")));
    QVERIFY(window.text_how_to_use_eng.endsWith("with the sound kept."));
    QVERIFY(window.text_how_to_use_german.endsWith(QString::fromUtf8("der Ton bleibt erhalten.")));
}

// Phrases are matched as case-sensitive substrings of the whole help text, so each has to be long
// enough not to turn up by chance in another sentence.
void LanguagesTest::helpText_isMended_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("present"); // in the visible text, where <br> is a line break
    QTest::addColumn<QStringList>("absent");
    // The trailing blank in "absolut " matters: without it the entry would match inside "absolute
    // number", which the same row requires to be present. "17)" is listed as absent because the
    // steps end at 16.
    QTest::newRow("English") << "label_lang_eng"
                             << QStringList{"Select, whether", "most often occurring colour", "by using rounding.",
                                            "high-resolution center", "and the width of", "an absolute number bigger",
                                            "11) Preview", "mouse wheel zooms", "''Fit''", "''1:1''",
                                            "right or middle mouse button", "12) ''Auto''", "13) ''Cancel''",
                                            "drop a picture file", "''Open folder''", "its fraction is dropped",
                                            "1 pixel). \n16) Videos", "''Follow the subject''"}
                             << QStringList{"weather", "occuring", "roundingmath", "high resoluted", "the with ",
                                            "absolut ", "17)"};
    // Several absent entries are the run-together form of a required one: "genutzt.\nc) Berechnen"
    // has to be there and "genutzt.c)" must not be, so a lost line break or blank is caught from
    // both sides.
    QTest::newRow("German") << "label_lang_german"
                            << QStringList{"einen absoluten Wert", "einen bestimmten Faktor", "Eingeben einer",
                                           "als das gesamte", "oder 2.47", "der y-Wert", "genutzt.\nc) Berechnen",
                                           "Ladezeiten)\n4) Bestimme", "11) Vorschau", "Mausrad", "''Fit''",
                                           "''1:1''", "rechter oder mittlerer Maustaste", "12) ''Automatisch''",
                                           "13) ''Abbrechen''", "auf das Fenster ziehen", "''Ordner öffnen''",
                                           "Nachkommastellen entfallen", "1 Pixel). \n16) Videos", "''Motiv folgen''"}
                            << QStringList{"absolutenWert", "einenbestimmten", "Eingebeneiner", "alsdas",
                                           "oder2.47", "yWert", "genutzt.c)", "Ladezeiten)4)", "17)"};
}

void LanguagesTest::helpText_isMended()
{
    QFETCH(QString, label);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    MyMainWindow window;
    // The byte array made by toLatin1() lives until the end of this statement, so the pointer
    // stays valid during the press. Don't store the pointer in a variable first.
    press(window, label.toLatin1().constData());
    const QString shown = window.findChild<QTextBrowser *>("textBrowser")->toPlainText();
    // The phrase is passed as the failure message, since the row name gives only the language. The
    // first failure leaves the test, so later phrases in that row go unchecked.
    for (const QString &text : present)
        QVERIFY2(shown.contains(text), qPrintable(text));
    for (const QString &text : absent)
        QVERIFY2(!shown.contains(text), qPrintable(text));
}

void LanguagesTest::hintsTooltipsAndTagline_followTheLanguageLabels_data()
{
    // This table also names the property to read, because tooltips and placeholders live outside
    // "text".
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    const char *const rows[][4] = {
        {"label_tagline", "text", "Net mosaics from your pictures", "Netzmosaike aus deinen Bildern"},
        {"btn_auto_center", "toolTip",
         "Centre on the largest face, else the largest cat face, else the most salient region, else the middle",
         "Mittelpunkt auf das größte Gesicht, sonst auf das größte Katzengesicht, sonst auf den auffälligsten Bereich, "
         "sonst in die Mitte"},
        {"checkBox_detail_from_subject", "text", "Size from subject", "Größe vom Motiv"},
        {"label_lang_eng", "toolTip", "Show the captions in English", "Beschriftungen auf Englisch anzeigen"},
        // Written in its own language, so it reads the same in both.
        {"label_lang_german", "toolTip", "Beschriftungen auf Deutsch anzeigen", "Beschriftungen auf Deutsch anzeigen"},
        {"textEdit_select_img", "placeholderText", "Path of the picture to convert", "Pfad des umzuwandelnden Bildes"},
        {"textEdit_save_dir", "placeholderText", "Working directory", "Arbeitsverzeichnis"},
        {"textEdit_sq_size", "placeholderText", "e.g. 100", "z.B. 100"},
        {"textEdit_resol_first_row", "placeholderText", "optional, e.g. 4", "optional, z.B. 4"},
        {"textEdit_pixel_incrementor", "placeholderText", "e.g. 1.08", "z.B. 1.08"},
        {"textEdit_select_center_x", "placeholderText", "pixels", "Pixel"},
        {"textEdit_select_center_y", "placeholderText", "pixels", "Pixel"},
        {"label_lang_eng", "text", "English", "English"},
        {"label_lang_german", "text", "Deutsch", "Deutsch"},
    };
    // The row name joins widget and property, as one widget can appear twice: label_lang_eng has a
    // row for its tooltip and one for its text.
    for (const auto &row : rows)
        QTest::newRow(QByteArray(row[0]).append(' ').append(row[1]).constData())
            << QString(row[0]) << QString(row[1]) << QString::fromUtf8(row[2]) << QString::fromUtf8(row[3]);
}

void LanguagesTest::hintsTooltipsAndTagline_followTheLanguageLabels()
{
    QFETCH(QString, widget);
    QFETCH(QString, property);
    QFETCH(QString, english);
    QFETCH(QString, german);
    MyMainWindow window;
    const QWidget *shown = window.findChild<QWidget *>(widget);
    // QObject::property() takes a plain C string, so the name is converted once and kept for the
    // three reads. A misspelt property reads as empty and fails the first compare.
    const QByteArray name = property.toLatin1();
    QCOMPARE(shown->property(name).toString(), english);
    press(window, "label_lang_german");
    QCOMPARE(shown->property(name).toString(), german);
    press(window, "label_lang_eng");
    QCOMPARE(shown->property(name).toString(), english);
}

// The German captions as the translation has them: the dictionary is a
// view of it, the same whatever the window shows.
void LanguagesTest::germanDictionary_isTheTranslationsView()
{
    // Keys are the English captions, so "Browse" stands once though two buttons carry it. "Growth"
    // and "Pixel Incrementor" both give "Wachstum", so the map can't be turned round to get
    // English back.
    const QMap<QString, QString> expected{
        {"Select image", "Wähle ein Bild"},
        {"Browse", "Stöbern"},
        {"Growth", "Wachstum"},
        {"Linear", "Linear"},
        {"Exponential", "Exponentiell"},
        {"Colouring", "Färbung"},
        {"Most Frequently", "Häufigste"},
        {"Random", "Zufällige"},
        {"Average", "Berechnen"},
        {"Square Size of Detail Area", "Größe des Zentrums"},
        {"Resolution of the first row", "Auflösung der ersten Reihe"},
        {"Pixel Incrementor", "Wachstum"},
        {"Select Center of Detail Area", "Wähle das Zentrum"},
        {"Click To select", "Auswählen"},
        {".. or type it manually here", "...oder manuelle Eingabe"},
        {"Net Generated", "Netz generiert"},
        {"Color Generated", "Farbe generiert"},
        {"Convert", "Umwandeln"},
        {"Click to show result after conversion", "Nach der Umwandlung anzeigen"},
        {"Save Converted files to directory", "Speichern unter"},
        {"Show Result", "Zeige Ergebnis"},
        {"Strip metadata", "Metadaten entfernen"},
        {"Detail area as one picture in the SVG", "Detailbereich als ein Bild im SVG"},
        {"Auto", "Automatisch"},
        {"Mosaic colours (approximate)", "Mosaikfarben (angenähert)"},
        {"Cancel", "Abbrechen"},
        {"Undo", "Rückgängig"},
        {"Redo", "Wiederholen"},
        {"Before", "Vorher"},
        {"Open folder", "Ordner öffnen"},
        {"Help", "Hilfe"},
        {"Preview", "Vorschau"},
        {"Fit", "Einpassen"},
    };
    MyMainWindow window;
    // Whole maps are compared, so an extra entry fails just as a missing one does: a caption added
    // to the dictionary needs a line above. This first compare runs while the window is still
    // English.
    QCOMPARE(window.dict_eng_german, expected);
    press(window, "label_lang_german");
    QCOMPARE(window.dict_eng_german, expected);
    // Needs the German press above: with no translation in force, translate() returns the key
    // itself, which would match for "Linear" alone. "MainWindow" is the context the captions are
    // looked up under.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(QCoreApplication::translate("MainWindow", it.key().toUtf8().constData()), it.value());
}

void LanguagesTest::sideTabsAndPreview_followTheLanguageLabels()
{
    MyMainWindow window;
    const auto *tabs = window.findChild<QTabWidget *>("tabs_side");
    const auto *preview = window.findChild<NetPreview *>("preview");
    // A fresh window's preview gives Convert's refusal of the empty form.
    const QString englishPreview("Please select image to proceed..!");
    QCOMPARE(preview->status_text(), englishPreview);

    press(window, "label_lang_german");
    QCOMPARE(tabs->tabText(0), QString("Hilfe"));
    QCOMPARE(tabs->tabText(1), QString("Vorschau"));
    // The message was already on display before the switch, so the preview has to renew a text it
    // is showing, not just use the new language for the next one.
    QCOMPARE(preview->status_text(), QString::fromUtf8("Bitte wähle ein Bild, um fortzufahren!"));

    press(window, "label_lang_eng");
    QCOMPARE(tabs->tabText(0), QString("Help"));
    QCOMPARE(tabs->tabText(1), QString("Preview"));
    QCOMPARE(preview->status_text(), englishPreview);
}

void LanguagesTest::anyMouseButton_switches_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void LanguagesTest::anyMouseButton_switches()
{
    QFETCH(Qt::MouseButton, button);
    MyMainWindow window;
    // Passes the row's button in place of the helper's default left one. The stored language and a
    // visible caption are both read, so neither can change without the other.
    press(window, "label_lang_german", button);
    QCOMPARE(window.selected_language, QString("German"));
    QCOMPARE(caption_of(window, "btn_convert"), QString("Umwandeln"));
    press(window, "label_lang_eng", button);
    QCOMPARE(window.selected_language, QString("English"));
    QCOMPARE(caption_of(window, "btn_convert"), QString("Convert"));
}

void LanguagesTest::switching_changesCaptionsOnly()
{
    MyMainWindow window;
    // The values differ from one another and from an empty form, so a field that was cleared or
    // swapped with another would show up below.
    fill_form(window, {"in.png", "12", "34", "10", "1.5", "3"});
    // The radio buttons are clicked as a user would, because the loop below checks the window's
    // stored choices as well as the buttons.
    QTest::mouseClick(window.findChild<QRadioButton *>("radio_average"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QRadioButton *>("radio_growth_linear"), Qt::LeftButton);
    window.findChild<QCheckBox *>("checkBox_show_result")->setChecked(true);
    // Set by hand, with no conversion running, so that a switch resetting the bar would be seen.
    window.findChild<QProgressBar *>("progressBar_net_gen")->setValue(40);
    const QString germanLabel = caption_of(window, "label_lang_german");
    const QString englishLabel = caption_of(window, "label_lang_eng");

    // German comes first because the window starts in English: the first pass is then a real
    // change and the second a real change back.
    for (const char *label : {"label_lang_german", "label_lang_eng"}) {
        press(window, label);
        QCOMPARE(field(window, "textEdit_select_img")->toPlainText(), QString("in.png"));
        QCOMPARE(field(window, "textEdit_select_center_y")->toPlainText(), QString("34"));
        QCOMPARE(field(window, "textEdit_resol_first_row")->toPlainText(), QString("3"));
        QVERIFY(window.findChild<QRadioButton *>("radio_average")->isChecked());
        QVERIFY(window.findChild<QRadioButton *>("radio_growth_linear")->isChecked());
        QVERIFY(window.findChild<QCheckBox *>("checkBox_show_result")->isChecked());
        QCOMPARE(window.findChild<QProgressBar *>("progressBar_net_gen")->value(), 40);
        // The stored choice stays the English word even while the button reads "Berechnen", so it
        // must not be taken from the visible caption.
        QCOMPARE(window.color_selection_type, QString("Average"));
        QCOMPARE(window.growth_type, QString("Linear"));
        QCOMPARE(caption_of(window, "label_lang_german"), germanLabel);
        QCOMPARE(caption_of(window, "label_lang_eng"), englishLabel);
    }
}

// Supplies main() with a single application object for all the tests. As the Q_OBJECT class is
// defined in a .cpp, its generated moc code has to be included after it, or the program won't
// link.
QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
