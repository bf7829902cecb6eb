// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions.h"

#include "colour/colour_mode.h"

#include <QTranslator>

#include <iterator>

namespace vemora::gui {

// Holds the captions of the window's widgets and tabs and the help text, and looks up their
// translations. The tables pair a widget's object name with its English caption, and that caption
// is also the key under which a translator is asked. make_dict_eng_german() walks both tables and
// collects the translated captions into a map from English to the translator's text. The help text
// takes the same path through translated(), but as one long entry of its own. The context
// "MainWindow" has to be the same where a text is marked and where it is looked up, or the
// translation is not found.
const std::vector<CaptionRow> &caption_rows()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. The rows store bare pointers and copy no text: whatever they point to, the
    // strings of the colouring table included, has to live as long as this list.
    static const std::vector<CaptionRow> rows = [] {
        // QT_TRANSLATE_NOOP leaves the string as it is and only marks it for the translation
        // tools. Rows with false are not marked, as their text is the same in both languages.
        std::vector<CaptionRow> made{
            {"label", "VEMORA", false},
            {"label_2", QT_TRANSLATE_NOOP("MainWindow", "Pixel Incrementor"), true},
            {"label_4", QT_TRANSLATE_NOOP("MainWindow", "Square Size of Detail Area"), true},
            {"label_5", QT_TRANSLATE_NOOP("MainWindow", "Select Center of Detail Area"), true},
            {"label_3", QT_TRANSLATE_NOOP("MainWindow", "Select image"), true},
            {"label_6", QT_TRANSLATE_NOOP("MainWindow", "Colouring"), true},
        };
        // The colouring radios, under their label, come from the table of colouring modes.
        for (const ColourModeRow &mode : colour_mode_rows())
            made.push_back({mode.radio, mode.caption, true});
        // A separate array because the colouring radios, whose number is set by their table, have
        // to come between the first captions and these. "Browse" stands here twice, for two
        // buttons: both share one key and so one translation. If the two should ever read
        // differently in the other language, their English captions would have to differ as well.
        // The texts are read as UTF-8 later, which matters for the minus sign of btn_zoom_out, as
        // it lies outside ASCII.
        const CaptionRow rest[]{
            {"btn_convert", QT_TRANSLATE_NOOP("MainWindow", "Convert"), true},
            {"btn_browse", QT_TRANSLATE_NOOP("MainWindow", "Browse"), true},
            {"btn_select_center", QT_TRANSLATE_NOOP("MainWindow", "Click To select"), true},
            {"btn_auto_center", QT_TRANSLATE_NOOP("MainWindow", "Auto"), true},
            {"checkBox_preview_colours", QT_TRANSLATE_NOOP("MainWindow", "Mosaic colours (approximate)"), true},
            {"btn_zoom_fit", QT_TRANSLATE_NOOP("MainWindow", "Fit"), true},
            {"btn_zoom_actual", "1:1", false},
            {"btn_zoom_in", "+", false},
            {"btn_zoom_out", "\u2212", false},
            {"btn_picture_alone", QT_TRANSLATE_NOOP("MainWindow", "Before"), true},
            {"label_netGen", QT_TRANSLATE_NOOP("MainWindow", "Net Generated"), true},
            {"label_colorGen", QT_TRANSLATE_NOOP("MainWindow", "Color Generated"), true},
            {"label_7", QT_TRANSLATE_NOOP("MainWindow", "Growth"), true},
            {"radio_growth_exponential", QT_TRANSLATE_NOOP("MainWindow", "Exponential"), true},
            {"radio_growth_linear", QT_TRANSLATE_NOOP("MainWindow", "Linear"), true},
            {"label_8", QT_TRANSLATE_NOOP("MainWindow", "Resolution of the first row"), true},
            {"label_9", QT_TRANSLATE_NOOP("MainWindow", ".. or type it manually here"), true},
            {"label_10", "x", false},
            {"label_11", "y", false},
            {"label_14", QT_TRANSLATE_NOOP("MainWindow", "Click to show result after conversion"), true},
            {"checkBox_show_result", QT_TRANSLATE_NOOP("MainWindow", "Show Result"), true},
            {"checkBox_strip_metadata", QT_TRANSLATE_NOOP("MainWindow", "Strip metadata"), true},
            {"checkBox_svg_detail_image", QT_TRANSLATE_NOOP("MainWindow", "Detail area as one picture in the SVG"), true},
            {"label_15", QT_TRANSLATE_NOOP("MainWindow", "Save Converted files to directory"), true},
            {"btn_browse_output", QT_TRANSLATE_NOOP("MainWindow", "Browse"), true},
            {"btn_cancel", QT_TRANSLATE_NOOP("MainWindow", "Cancel"), true},
            {"btn_undo", QT_TRANSLATE_NOOP("MainWindow", "Undo"), true},
            {"btn_redo", QT_TRANSLATE_NOOP("MainWindow", "Redo"), true},
            {"btn_open_folder", QT_TRANSLATE_NOOP("MainWindow", "Open folder"), true},
            {"label_creator", "Made by the Vemora developers", false},
            {"label_website", "https://vemora.example", false},
        };
        // Appended at the end, which keeps the order the list promises: the first labels, the
        // colouring radios, then everything else.
        made.insert(made.end(), std::begin(rest), std::end(rest));
        return made;
    }();
    return rows;
}

// Kept apart from caption_rows() because these names are pages whose tab titles are written, not
// widgets with a caption of their own. Built once and handed out by reference in the same way.
const std::vector<CaptionRow> &tab_rows()
{
    static const std::vector<CaptionRow> rows{
        {"tab_help", QT_TRANSLATE_NOOP("MainWindow", "Help"), true},
        {"tab_preview", QT_TRANSLATE_NOOP("MainWindow", "Preview"), true},
    };
    return rows;
}

namespace {

// What a translator has for a source text; the source itself where it has nothing.
QString translated(const QTranslator &translator, const char *source)
{
    // Asks the given translator directly instead of going through the application, so the answer
    // does not depend on which language is installed at the moment.
    const QString text = translator.translate("MainWindow", source);
    // An empty answer means the translator has no entry. The English source then takes its place,
    // so a missing translation shows as English and not as a blank widget.
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

} // namespace

// The map is keyed by the English text and not by the widget, so a caption has to be looked up
// with exactly the wording of its row. Changing an English caption in a table changes its key here
// and its source in the translation file together.
QMap<QString, QString> make_dict_eng_german(const QTranslator &german)
{
    QMap<QString, QString> dict;
    // The list holds pointers to the two tables, so neither vector is copied for the walk.
    for (const auto *rows : {&caption_rows(), &tab_rows()}) {
        for (const CaptionRow &row : *rows) {
            // Rows with the same text in both languages are left out, so a lookup for "1:1" finds
            // no entry and a caller has to fall back on the English caption. A key that comes
            // twice, such as "Browse", is just written again with the same translation.
            if (row.translated)
                dict.insert(QString::fromUtf8(row.english), translated(german, row.english));
        }
    }
    return dict;
}

// The help text is an HTML fragment shown as rich text, and the source of
// its translations (context "MainWindow"); its wording, including the en
// dashes and the doubled apostrophes, is kept as written.
const char *help_text_source()
{
    // The compiler joins the adjacent raw strings into one literal with no line breaks between
    // them, so the breaks on screen come from the <br> tags alone. The raw form lets quotes and
    // brackets stand unescaped. The whole literal is a single translation key: changing one
    // character, even a space before a tag, means the old translation is no longer found and the
    // entire help falls back to English until the translation file is updated.
    return QT_TRANSLATE_NOOP(
        "MainWindow",
        R"help(<b>How to use the program: </b><br>)help"
        R"help(<b>1)</b> Select a picture for the conversion by clicking on the upper ''Browse''-Button. <br>)help"
        R"help(<b>2)</b> Select, whether a linear or exponential growth shall be used for conversion. <br>)help"
        R"help(a) Linear – The pixels are growing row by row by an absolute number. <br>)help"
        R"help(b) Exponential – The pixels are growing row by row by a typed in factor, while the resulting pixel size of each row is determined by using rounding. <br>)help"
        R"help(<b>3)</b> Select, how the colour of the vemora shall be originated. <br>)help"
        R"help(a) Most frequently – The most often occurring colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. <br>)help"
        R"help(b) Random – One random colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. <br>)help"
        R"help(c) Average – The colours of the resulting net structures are calculated through the RGB- values by evaluating all pixels from the mother-picture. <br>)help"
        R"help(<b>4)</b> Select the size of the high-resolution center (Detail area), it has to be a natural number (e.g. 1;3;400), which will determine the height and the width of the center square measured in pixels. <br>)help"
        R"help(<b>5)</b> Select, what resolution the first row, that is surrounding the center, should have. It has to be a natural number that is equal or smaller than the size of the center. (e.g. if the center measures 10x10 pixels, the first row has to be ''10'' or smaller. <br>)help"
        R"help(<b>6)</b> Select how fast the pixels should grow by typing a pixel-incrementor. For the linear growth it should be an absolute number bigger than ''0'' (e.g. 0.3 or 1.29), for the exponential growth it should be a factor which is bigger than ''1'' (e.g. 1.03 or 2.5). Don't use a comma, use a dot. <br>)help"
        R"help(<b>7)</b> Select the origin of the center by clicking on the button. A window will open where you can set a red center mark. You then have to save this location. Alternatively you can set the location of the center by typing the specific value for x and y (number of pixels measured from the upper left corner) <br>)help"
        R"help(<b>8)</b> Click the box if you want the result to be shown up after conversion. <br>)help"
        R"help(<b>9)</b> Choose where to save the converted SVG and PNG files, as well as the net-structure, after the conversion. <br>)help"
        R"help(<b>10)</b> Click the convert button! The loading bars will load and the results will be created.<br>)help"
        R"help(<b>11)</b> Preview – The ''Preview'' tab shows the net over the picture. Press on the picture to set the center there. The mouse wheel zooms, ''Fit'' shows the whole picture and ''1:1'' its own pixels; drag with the right or middle mouse button to pan. <br>)help"
        R"help(<b>12)</b> ''Auto'' sets the center by itself: on the largest face, else on the most salient region, else in the middle. <br>)help"
        R"help(<b>13)</b> ''Cancel'' stops a running conversion; nothing is written. <br>)help"
        R"help(<b>14)</b> You can also drop a picture file onto the window instead of using ''Browse''. After a conversion, ''Open folder'' opens the folder the files were written to. <br>)help"
        R"help(<b>15)</b> A linear increment counts in whole pixels: its fraction is dropped (e.g. 2.7 grows by 2 pixels, and anything below 1 by 1 pixel). <br>)help"
        R"help(<b>16)</b> Videos – Choose or drop a video like a picture. The slider under the preview picks the frame that the preview, the center selection and ''Auto'' show. ''Follow the subject'' lets the detail area follow the face or region ''Auto'' finds, frame by frame. ''Convert'' writes one video of mosaics with the sound kept.)help");
}

// Decoded as UTF-8 because the en dashes are not ASCII.
QString help_text_english() { return QString::fromUtf8(help_text_source()); }

// Either wholly translated or wholly English, never a mix, as the text is looked up in one piece.
QString help_text(const QTranslator &translator) { return translated(translator, help_text_source()); }

} // namespace vemora::gui
