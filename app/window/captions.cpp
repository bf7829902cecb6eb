// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions.h"

namespace vemora::gui {

const std::vector<CaptionRow> &caption_rows()
{
    static const std::vector<CaptionRow> rows{
        {"label", "VEMORA", false},
        {"label_2", "Pixel Incrementor", true},
        {"label_4", "Square Size of Detail Area", true},
        {"label_5", "Select Center of Detail Area", true},
        {"label_3", "Select image", true},
        {"label_6", "Colouring", true},
        {"radio_most_frequent", "Most Frequently", true},
        {"radio_random", "Random", true},
        {"radio_average", "Average", true},
        {"btn_convert", "Convert", true},
        {"btn_browse", "Browse", true},
        {"btn_select_center", "Click To select", true},
        {"btn_auto_center", "Auto", true},
        {"checkBox_preview_colours", "Mosaic colours (approximate)", true},
        {"label_netGen", "Net Generated", true},
        {"label_colorGen", "Color Generated", true},
        {"label_7", "Growth", true},
        {"radio_growth_exponential", "Exponential", true},
        {"radio_growth_linear", "Linear", true},
        {"label_8", "Resolution of the first row", true},
        {"label_9", ".. or type it manually here", true},
        {"label_10", "x", false},
        {"label_11", "y", false},
        {"label_14", "Click to show result after conversion", true},
        {"checkBox_show_result", "Show Result", true},
        {"label_15", "Save Converted files to directory", true},
        {"btn_browse_output", "Browse", true},
        {"btn_cancel", "Cancel", true},
        {"btn_open_folder", "Open folder", true},
        {"label_creator", "Made by the Vemora developers", false},
        {"label_website", "https://vemora.example", false},
    };
    return rows;
}

const std::vector<CaptionRow> &tab_rows()
{
    static const std::vector<CaptionRow> rows{
        {"tab_help", "Help", true},
        {"tab_preview", "Preview", true},
    };
    return rows;
}

QMap<QString, QString> make_dict_eng_german()
{
    return {
        {"Select image", "Wähle ein Bild"},
        {"Auto", "Automatisch"},
        {"Mosaic colours (approximate)", "Mosaikfarben (angenähert)"},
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
        {"Cancel", "Abbrechen"},
        {"Open folder", "Ordner öffnen"},
        {"Help", "Hilfe"},
        {"Preview", "Vorschau"},
    };
}

// The help texts are HTML fragments shown as rich text; their wording,
// including the en dashes and the doubled apostrophes, is kept as written.
QString help_text_english()
{
    return QString::fromUtf8(
        R"help(<b>How to use the program: </b><br>)help"
        R"help(<b>1)</b> Select a picture for the conversion by clicking on the upper ''Browse''-Button. <br>)help"
        R"help(<b>2)</b> Select, weather a linear or exponential growth shall be used for conversion. <br>)help"
        R"help(a) Linear – The pixels are growing row by row by an absolute number. <br>)help"
        R"help(b) Exponential – The pixels are growing row by row by a typed in factor, while the resulting pixel size of each row is determined by using roundingmath. <br>)help"
        R"help(<b>3)</b> Select, how the colour of the vemora shall be originated. <br>)help"
        R"help(a) Most frequently – The most often occuring colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. <br>)help"
        R"help(b) Random – One random colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. <br>)help"
        R"help(c) Average – The colours of the resulting net structures are calculated through the RGB- values by evaluating all pixels from the mother-picture. <br>)help"
        R"help(<b>4)</b> Select the size of the high resoluted center (Detail area), it has to be a natural number (e.g. 1;3;400), which will determine the height and the with of the center square measured in pixels. <br>)help"
        R"help(<b>5)</b> Select, what resolution the first row, that is surrounding the center, should have. It has to be a natural number that is equal or smaller than the size of the center. (e.g. if the center measures 10x10 pixels, the first row has to be ''10'' or smaller. <br>)help"
        R"help(<b>6)</b> Select how fast the pixels should grow by typing a pixel-incrementor. For the linear growth it should be an absolut number bigger than ''0'' (e.g. 0.3 or 1.29), for the exponential growth it should be a factor which is bigger than ''1'' (e.g. 1.03 or 2.5). Don't use a comma, use a dot. <br>)help"
        R"help(<b>7)</b> Select the origin of the center by clicking on the button. A window will open where you can set a red center mark. You then have to save this location. Alternatively you can set the location of the center by typing the specific value for x and y (number of pixels measured from the upper left corner) <br>)help"
        R"help(<b>8)</b> Click the box if you want the result to be shown up after conversion. <br>)help"
        R"help(<b>9)</b> Choose where to save the converted SVG and PNG files, as well as the net-structure, after the conversion. <br>)help"
        R"help(<b>10)</b> Click the convert button! The loading bars will load and the results will be created.)help");
}

QString help_text_german()
{
    return QString::fromUtf8(
        R"help(<b>Wie das Programm verwendet wird: </b><br>)help"
        R"help(<b>1)</b> Wähle, durch einen Klick auf den ''Stöbern''-Button ein Bild für die Umwandlung.<br>)help"
        R"help(<b>2)</b> Wähle aus, ob für die Umwandlung ein lineares oder exponentielles Pixelwachstum genutzt werden sollte.<br>)help"
        R"help( a) Linear – Die Quadrate einer Reihe wachsen im Verhältnis zur vorherigen um einen absolutenWert. Die Größe wird auf ganze Pixel gerundet.<br>)help"
        R"help(b) Exponentiell – Die Quadrate einer Reihe wachsen im Verhältnis zur vorherigen um einenbestimmten Faktor. Die Größe wird auf ganze Pixel gerundet.<br>)help"
        R"help(<b>3)</b> Wähle aus, wie sich die Farben des Vemora ergeben sollen.<br>)help"
        R"help(a) Häufigste – Die im Bereich am häufigsten auftretende Farbe wird zur Färbung des kompletten<br>)help"
        R"help(Quadrates genutzt.<br>)help"
        R"help(b) Zufällige – Eine zufällige im Bereich auftretende Farbe wird zur Färbung des kompletten<br>)help"
        R"help(Quadrates genutzt.c) Berechnen – Die Farbe eines Quadrates des Vemora wird durch Auswertung aller RGBWerte genau berechnet. (längere Ladezeiten)<b>4)</b> Bestimme die Größe des detaillierten Zentrums (in Pixeln im Quadrat) durch Eingeben einer<br>)help"
        R"help(natürlichen Zahl (mindestens ''1''), in welchem die Originalauflösung erhalten bleibt.<br>)help"
        R"help(<b>5)</b> Bestimme die Größe der ersten das Zentrum umgebenden Reihe von Quadraten durch Eingebeneiner natürlichen Zahl (mindestens ''1''). Die Quadrate der ersten Reihe dürfen NICHT größer alsdas gesamte Zentrum sein.<br>)help"
        R"help(<b>6)</b> Bestimme, wie schnell die Pixel vom Zentrum zu den Rändern des Bildes hin anwachsen sollen.Für das lineare Wachstum sollte eine absolute rationale Zahl >0 gewählt werden (z.B. 0.4 oder2.47), für das exponentielle ein Faktor >1 (z.B 1.02 oder 2). Nutze kein Komma, sondern einen Punkt.<br>)help"
        R"help( <b>7)</b> Bestimme den Mittelpunkt des Zentrums durch anklicken des Buttons. Ein Fenster öffnet sich, in welchem man durch Klicken eine rote Markierung setzen kann. Diesen ''Mittelpunkt'' kann man dann durch klicken auf ''Speichern'' festsetzen. Alternativ oder zur nachträglichen Feinjustierung kann man den genauen Mittelpunkt manuell eingeben. Der x-Wert wird von links gemessen, der yWert von oben. <br>)help"
        R"help(<b>8)</b> Klicke auf die Box, wenn du wünschst, dass sich das Ergebnis nach der Umwandlung automatisch öffnet. <br>)help"
        R"help(<b>9)</b> Wähle, wo die PNG, sowie die SVG Datei und die erstellte Netzstruktur nach der Konvertierung gespeichert werden soll. Wähle einen Ordner durch klicken auf den ''Stöbern''-Button. <br>)help"
        R"help(<b>10)</b> Klicke auf ''Umwandeln'', die Konvertierung beginnt und die beiden Ladebalken zeigen den Fortschritt an.)help");
}

} // namespace vemora::gui
