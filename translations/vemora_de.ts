<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CentreReason</name>
    <message>
        <source>face</source>
        <translation>Gesicht</translation>
    </message>
    <message>
        <source>salient region</source>
        <translation>auffälligster Bereich</translation>
    </message>
    <message>
        <source>middle</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>, moved inside</source>
        <translation>, nach innen verschoben</translation>
    </message>
    <message>
        <source>cat face</source>
        <translation>Katzengesicht</translation>
    </message>
</context>
<context>
    <name>CentreSuggestion</name>
    <message>
        <source>The face detector&apos;s cascade file &quot;%1&quot; could not be read; using the most salient region instead.</source>
        <translation>Die Kaskadendatei „%1“ der Gesichtserkennung konnte nicht gelesen werden; stattdessen gilt der auffälligste Bereich.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Net mosaics from your pictures</source>
        <translation>Netzmosaike aus deinen Bildern</translation>
    </message>
    <message>
        <source>Show the captions in English</source>
        <translation>Beschriftungen auf Englisch anzeigen</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Wähle ein Bild</translation>
    </message>
    <message>
        <source>Path of the picture to convert</source>
        <translation>Pfad des umzuwandelnden Bildes</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Stöbern</translation>
    </message>
    <message>
        <source>Save Converted files to directory</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Working directory</source>
        <translation>Arbeitsverzeichnis</translation>
    </message>
    <message>
        <source>Square Size of Detail Area</source>
        <translation>Größe des Zentrums</translation>
    </message>
    <message>
        <source>e.g. 100</source>
        <translation>z.B. 100</translation>
    </message>
    <message>
        <source>Resolution of the first row</source>
        <translation>Auflösung der ersten Reihe</translation>
    </message>
    <message>
        <source>optional, e.g. 4</source>
        <translation>optional, z.B. 4</translation>
    </message>
    <message>
        <source>Growth</source>
        <translation>Wachstum</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>Exponentiell</translation>
    </message>
    <message>
        <source>Pixel Incrementor</source>
        <translation>Wachstum</translation>
    </message>
    <message>
        <source>e.g. 1.08</source>
        <translation>z.B. 1.08</translation>
    </message>
    <message>
        <source>Select Center of Detail Area</source>
        <translation>Wähle das Zentrum</translation>
    </message>
    <message>
        <source>Click To select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>.. or type it manually here</source>
        <translation>...oder manuelle Eingabe</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Colouring</source>
        <translation>Färbung</translation>
    </message>
    <message>
        <source>Most Frequently</source>
        <translation>Häufigste</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Zufällige</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Zeige Ergebnis</translation>
    </message>
    <message>
        <source>Click to show result after conversion</source>
        <translation>Nach der Umwandlung anzeigen</translation>
    </message>
    <message>
        <source>Strip metadata</source>
        <translation>Metadaten entfernen</translation>
    </message>
    <message>
        <source>Leave out the picture&apos;s EXIF and XMP (camera, author, place); its colour profile and print size stay</source>
        <translation>EXIF und XMP des Bildes (Kamera, Urheber, Ort) weglassen; Farbprofil und Druckgröße bleiben</translation>
    </message>
    <message>
        <source>Detail area as one picture in the SVG</source>
        <translation>Detailbereich als ein Bild im SVG</translation>
    </message>
    <message>
        <source>Write the detail area into the SVG as one embedded picture instead of a rectangle per pixel: the same picture, a fraction of the size</source>
        <translation>Den Detailbereich als ein eingebettetes Bild statt als ein Rechteck je Pixel ins SVG schreiben: dasselbe Bild, ein Bruchteil der Größe</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Net Generated</source>
        <translation>Netz generiert</translation>
    </message>
    <message>
        <source>Color Generated</source>
        <translation>Farbe generiert</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Mosaic colours (approximate)</source>
        <translation>Mosaikfarben (angenähert)</translation>
    </message>
    <message>
        <source>Please select image to proceed..!</source>
        <translation>Bitte wähle ein Bild, um fortzufahren!</translation>
    </message>
    <message>
        <source>Path of input image does not exists!</source>
        <translation>Das gewählte Bild existiert nicht!</translation>
    </message>
    <message>
        <source>Please select the center of detailed area..!</source>
        <translation>Bitte wähle den Mittelpunkt des Zentrums!</translation>
    </message>
    <message>
        <source>Please provide numeric input in center x and center y..!</source>
        <translation>Bitte gib für x und y des Mittelpunkts Zahlen ein!</translation>
    </message>
    <message>
        <source>Please provide input the detail area sq size..!</source>
        <translation>Bitte gib die Größe des Zentrums ein!</translation>
    </message>
    <message>
        <source>Please provide numeric input in detail area sq size..!</source>
        <translation>Bitte gib für die Größe des Zentrums eine Zahl ein!</translation>
    </message>
    <message>
        <source>Please input the Pixel Incrementor..!</source>
        <translation>Bitte gib das Wachstum ein!</translation>
    </message>
    <message>
        <source>Please provide numeric input in Pixel Incrementor..!</source>
        <translation>Bitte gib für das Wachstum eine Zahl ein!</translation>
    </message>
    <message>
        <source>Please provide numeric input in resolution of the first row..!</source>
        <translation>Bitte gib für die Auflösung der ersten Reihe eine Zahl ein!</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Open a file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Image Files (*.*)</source>
        <translation>Bilddateien (*.*)</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Show the whole picture</source>
        <translation>Das ganze Bild zeigen</translation>
    </message>
    <message>
        <source>One picture pixel to one screen pixel</source>
        <translation>Ein Bildpixel auf ein Bildschirmpixel</translation>
    </message>
    <message>
        <source>Centre on the largest face, else the largest cat face, else the most salient region, else the middle</source>
        <translation>Mittelpunkt auf das größte Gesicht, sonst auf das größte Katzengesicht, sonst auf den auffälligsten Bereich, sonst in die Mitte</translation>
    </message>
    <message>
        <source>Size from subject</source>
        <translation>Größe vom Motiv</translation>
    </message>
    <message>
        <source>With Auto, also size the detail area to cover the face or region found</source>
        <translation>Mit „Automatisch“ auch die Größe des Zentrums so wählen, dass sie das gefundene Gesicht oder den Bereich abdeckt</translation>
    </message>
    <message>
        <source>Follow the subject</source>
        <translation>Motiv folgen</translation>
    </message>
    <message>
        <source>For a video: the centre follows the face or region Auto would find, frame by frame</source>
        <translation>Bei einem Video: Der Mittelpunkt folgt Bild für Bild dem Gesicht oder Bereich, den „Automatisch“ finden würde</translation>
    </message>
    <message>
        <source>The frame of the video the preview, the picker and Auto show</source>
        <translation>Das Bild des Videos, das die Vorschau, „Auswählen“ und „Automatisch“ zeigen</translation>
    </message>
    <message>
        <source>Video Files (%1)</source>
        <translation>Videodateien (%1)</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;How to use the program: &lt;/b&gt;&lt;br&gt;&lt;b&gt;1)&lt;/b&gt; Select a picture for the conversion by clicking on the upper &apos;&apos;Browse&apos;&apos;-Button. &lt;br&gt;&lt;b&gt;2)&lt;/b&gt; Select, whether a linear or exponential growth shall be used for conversion. &lt;br&gt;a) Linear – The pixels are growing row by row by an absolute number. &lt;br&gt;b) Exponential – The pixels are growing row by row by a typed in factor, while the resulting pixel size of each row is determined by using rounding. &lt;br&gt;&lt;b&gt;3)&lt;/b&gt; Select, how the colour of the vemora shall be originated. &lt;br&gt;a) Most frequently – The most often occurring colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. &lt;br&gt;b) Random – One random colour from the mother-picture within a specific area determines the colour of the whole square of the resulting net structure. &lt;br&gt;c) Average – The colours of the resulting net structures are calculated through the RGB- values by evaluating all pixels from the mother-picture. &lt;br&gt;&lt;b&gt;4)&lt;/b&gt; Select the size of the high-resolution center (Detail area), it has to be a natural number (e.g. 1;3;400), which will determine the height and the width of the center square measured in pixels. &lt;br&gt;&lt;b&gt;5)&lt;/b&gt; Select, what resolution the first row, that is surrounding the center, should have. It has to be a natural number that is equal or smaller than the size of the center. (e.g. if the center measures 10x10 pixels, the first row has to be &apos;&apos;10&apos;&apos; or smaller. &lt;br&gt;&lt;b&gt;6)&lt;/b&gt; Select how fast the pixels should grow by typing a pixel-incrementor. For the linear growth it should be an absolute number bigger than &apos;&apos;0&apos;&apos; (e.g. 0.3 or 1.29), for the exponential growth it should be a factor which is bigger than &apos;&apos;1&apos;&apos; (e.g. 1.03 or 2.5). Don&apos;t use a comma, use a dot. &lt;br&gt;&lt;b&gt;7)&lt;/b&gt; Select the origin of the center by clicking on the button. A window will open where you can set a red center mark. You then have to save this location. Alternatively you can set the location of the center by typing the specific value for x and y (number of pixels measured from the upper left corner) &lt;br&gt;&lt;b&gt;8)&lt;/b&gt; Click the box if you want the result to be shown up after conversion. &lt;br&gt;&lt;b&gt;9)&lt;/b&gt; Choose where to save the converted SVG and PNG files, as well as the net-structure, after the conversion. &lt;br&gt;&lt;b&gt;10)&lt;/b&gt; Click the convert button! The loading bars will load and the results will be created.&lt;br&gt;&lt;b&gt;11)&lt;/b&gt; Preview – The &apos;&apos;Preview&apos;&apos; tab shows the net over the picture. Press on the picture to set the center there. The mouse wheel zooms, &apos;&apos;Fit&apos;&apos; shows the whole picture and &apos;&apos;1:1&apos;&apos; its own pixels; drag with the right or middle mouse button to pan. &lt;br&gt;&lt;b&gt;12)&lt;/b&gt; &apos;&apos;Auto&apos;&apos; sets the center by itself: on the largest face, else on the most salient region, else in the middle. &lt;br&gt;&lt;b&gt;13)&lt;/b&gt; &apos;&apos;Cancel&apos;&apos; stops a running conversion; nothing is written. &lt;br&gt;&lt;b&gt;14)&lt;/b&gt; You can also drop a picture file onto the window instead of using &apos;&apos;Browse&apos;&apos;. After a conversion, &apos;&apos;Open folder&apos;&apos; opens the folder the files were written to. &lt;br&gt;&lt;b&gt;15)&lt;/b&gt; A linear increment counts in whole pixels: its fraction is dropped (e.g. 2.7 grows by 2 pixels, and anything below 1 by 1 pixel). &lt;br&gt;&lt;b&gt;16)&lt;/b&gt; Videos – Choose or drop a video like a picture. The slider under the preview picks the frame that the preview, the center selection and &apos;&apos;Auto&apos;&apos; show. &apos;&apos;Follow the subject&apos;&apos; lets the detail area follow the face or region &apos;&apos;Auto&apos;&apos; finds, frame by frame. &apos;&apos;Convert&apos;&apos; writes one video of mosaics with the sound kept.</source>
        <translation>&lt;b&gt;Wie das Programm verwendet wird: &lt;/b&gt;&lt;br&gt;&lt;b&gt;1)&lt;/b&gt; Wähle, durch einen Klick auf den &apos;&apos;Stöbern&apos;&apos;-Button ein Bild für die Umwandlung.&lt;br&gt;&lt;b&gt;2)&lt;/b&gt; Wähle aus, ob für die Umwandlung ein lineares oder exponentielles Pixelwachstum genutzt werden sollte.&lt;br&gt;a) Linear – Die Quadrate einer Reihe wachsen im Verhältnis zur vorherigen um einen absoluten Wert. Die Größe wird auf ganze Pixel gerundet.&lt;br&gt;b) Exponentiell – Die Quadrate einer Reihe wachsen im Verhältnis zur vorherigen um einen bestimmten Faktor. Die Größe wird auf ganze Pixel gerundet.&lt;br&gt;&lt;b&gt;3)&lt;/b&gt; Wähle aus, wie sich die Farben des Vemora ergeben sollen.&lt;br&gt;a) Häufigste – Die im Bereich am häufigsten auftretende Farbe wird zur Färbung des kompletten&lt;br&gt;Quadrates genutzt.&lt;br&gt;b) Zufällige – Eine zufällige im Bereich auftretende Farbe wird zur Färbung des kompletten&lt;br&gt;Quadrates genutzt.&lt;br&gt;c) Berechnen – Die Farbe eines Quadrates des Vemora wird durch Auswertung aller RGB-Werte genau berechnet. (längere Ladezeiten)&lt;br&gt;&lt;b&gt;4)&lt;/b&gt; Bestimme die Größe des detaillierten Zentrums (in Pixeln im Quadrat) durch Eingeben einer&lt;br&gt;natürlichen Zahl (mindestens &apos;&apos;1&apos;&apos;), in welchem die Originalauflösung erhalten bleibt.&lt;br&gt;&lt;b&gt;5)&lt;/b&gt; Bestimme die Größe der ersten das Zentrum umgebenden Reihe von Quadraten durch Eingeben einer natürlichen Zahl (mindestens &apos;&apos;1&apos;&apos;). Die Quadrate der ersten Reihe dürfen NICHT größer als das gesamte Zentrum sein.&lt;br&gt;&lt;b&gt;6)&lt;/b&gt; Bestimme, wie schnell die Pixel vom Zentrum zu den Rändern des Bildes hin anwachsen sollen. Für das lineare Wachstum sollte eine absolute rationale Zahl &gt;0 gewählt werden (z.B. 0.4 oder 2.47), für das exponentielle ein Faktor &gt;1 (z.B. 1.02 oder 2). Nutze kein Komma, sondern einen Punkt.&lt;br&gt;&lt;b&gt;7)&lt;/b&gt; Bestimme den Mittelpunkt des Zentrums durch Anklicken des Buttons. Ein Fenster öffnet sich, in welchem man durch Klicken eine rote Markierung setzen kann. Diesen &apos;&apos;Mittelpunkt&apos;&apos; kann man dann durch Klicken auf &apos;&apos;Speichern&apos;&apos; festsetzen. Alternativ oder zur nachträglichen Feinjustierung kann man den genauen Mittelpunkt manuell eingeben. Der x-Wert wird von links gemessen, der y-Wert von oben. &lt;br&gt;&lt;b&gt;8)&lt;/b&gt; Klicke auf die Box, wenn du wünschst, dass sich das Ergebnis nach der Umwandlung automatisch öffnet. &lt;br&gt;&lt;b&gt;9)&lt;/b&gt; Wähle, wo die PNG, sowie die SVG Datei und die erstellte Netzstruktur nach der Konvertierung gespeichert werden soll. Wähle einen Ordner durch Klicken auf den &apos;&apos;Stöbern&apos;&apos;-Button. &lt;br&gt;&lt;b&gt;10)&lt;/b&gt; Klicke auf &apos;&apos;Umwandeln&apos;&apos;, die Konvertierung beginnt und die beiden Ladebalken zeigen den Fortschritt an.&lt;br&gt;&lt;b&gt;11)&lt;/b&gt; Vorschau – Der Reiter &apos;&apos;Vorschau&apos;&apos; zeigt das Netz über dem Bild. Ein Klick auf das Bild setzt dort den Mittelpunkt des Zentrums. Das Mausrad zoomt, &apos;&apos;Fit&apos;&apos; zeigt das ganze Bild und &apos;&apos;1:1&apos;&apos; seine eigenen Pixel; mit gedrückter rechter oder mittlerer Maustaste verschiebt man den Ausschnitt. &lt;br&gt;&lt;b&gt;12)&lt;/b&gt; &apos;&apos;Automatisch&apos;&apos; setzt den Mittelpunkt selbst: auf das größte Gesicht, sonst auf den auffälligsten Bereich, sonst in die Mitte. &lt;br&gt;&lt;b&gt;13)&lt;/b&gt; &apos;&apos;Abbrechen&apos;&apos; beendet eine laufende Umwandlung; es wird nichts gespeichert. &lt;br&gt;&lt;b&gt;14)&lt;/b&gt; Statt über &apos;&apos;Stöbern&apos;&apos; kann man ein Bild auch als Datei auf das Fenster ziehen und dort fallen lassen. Nach einer Umwandlung öffnet &apos;&apos;Ordner öffnen&apos;&apos; den Ordner, in dem die Dateien gespeichert wurden. &lt;br&gt;&lt;b&gt;15)&lt;/b&gt; Ein lineares Wachstum zählt in ganzen Pixeln: Die Nachkommastellen entfallen (z.B. wächst 2.7 um 2 Pixel, alles unter 1 um 1 Pixel). &lt;br&gt;&lt;b&gt;16)&lt;/b&gt; Videos – Ein Video wählt man wie ein Bild oder lässt es auf das Fenster fallen. Der Schieberegler unter der Vorschau wählt das Bild des Videos, das die Vorschau, die Mittelpunktwahl und &apos;&apos;Automatisch&apos;&apos; zeigen. &apos;&apos;Motiv folgen&apos;&apos; lässt das Zentrum Bild für Bild dem Gesicht oder Bereich folgen, den &apos;&apos;Automatisch&apos;&apos; findet. &apos;&apos;Umwandeln&apos;&apos; schreibt ein Video aus Mosaiken, der Ton bleibt erhalten.</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>The picture before the conversion, without the net; hold \ on the preview for a glance</source>
        <translation>Das Bild vor der Umwandlung, ohne Netz; für einen kurzen Blick \ auf der Vorschau gedrückt halten</translation>
    </message>
    <message>
        <source>Undo the last change of the settings</source>
        <translation>Die letzte Änderung der Einstellungen rückgängig machen</translation>
    </message>
    <message>
        <source>Redo the change undone last</source>
        <translation>Die zuletzt rückgängig gemachte Änderung wiederholen</translation>
    </message>
    <message>
        <source>A video&apos;s mosaic is a video: open it from its folder after the run</source>
        <translation>Das Mosaik eines Videos ist ein Video: Öffne es nach der Umwandlung aus seinem Ordner</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Play the video in the preview, or pause it</source>
        <translation>Das Video in der Vorschau abspielen oder anhalten</translation>
    </message>
</context>
<context>
    <name>NetPreview</name>
    <message>
        <source>first row %1 (default)</source>
        <translation>erste Reihe %1 (Standard)</translation>
    </message>
    <message>
        <source>increment %1 → %2</source>
        <translation>Zuwachs %1 → %2</translation>
    </message>
    <message>
        <source>mosaic colours approximate</source>
        <translation>Mosaikfarben angenähert</translation>
    </message>
    <message>
        <source>Choose a picture to see its net here.</source>
        <translation>Wählen Sie ein Bild, um hier sein Netz zu sehen.</translation>
    </message>
    <message>
        <source>Loading %1 …</source>
        <translation>%1 wird geladen …</translation>
    </message>
    <message>
        <source>reading the full picture …</source>
        <translation>das ganze Bild wird gelesen …</translation>
    </message>
    <message numerus="yes">
        <source>%1 row(s)</source>
        <translation>
            <numerusform>%1 Reihe</numerusform>
            <numerusform>%1 Reihen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 block(s)</source>
        <translation>
            <numerusform>%1 Block</numerusform>
            <numerusform>%1 Blöcke</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 pixel(s)</source>
        <translation>
            <numerusform>%1 Pixel</numerusform>
            <numerusform>%1 Pixel</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PictureInput</name>
    <message>
        <source>The picture is an animation of %1 frames: only its first frame was converted.</source>
        <translation>Das Bild ist eine Animation aus %1 Einzelbildern: nur das erste wurde umgewandelt.</translation>
    </message>
    <message>
        <source>The picture is an animated PNG of %1 frames: only its default image was converted.</source>
        <translation>Das Bild ist ein animiertes PNG aus %1 Einzelbildern: nur sein Standardbild wurde umgewandelt.</translation>
    </message>
    <message>
        <source>The picture&apos;s metadata could not be read: it was left out.</source>
        <translation>Die Metadaten des Bildes konnten nicht gelesen werden: Sie wurden weggelassen.</translation>
    </message>
    <message>
        <source>The picture&apos;s colour profile is for grey pictures: its colours were converted to sRGB and the colour output carries no profile.</source>
        <translation>Das Farbprofil des Bildes ist für Graustufenbilder: Seine Farben wurden nach sRGB umgerechnet, und die Farbausgabe trägt kein Profil.</translation>
    </message>
    <message>
        <source>The picture&apos;s colour profile is for CMYK pictures: its colours were converted to sRGB and the colour output carries no profile.</source>
        <translation>Das Farbprofil des Bildes ist für CMYK-Bilder: Seine Farben wurden nach sRGB umgerechnet, und die Farbausgabe trägt kein Profil.</translation>
    </message>
</context>
<context>
    <name>Problem</name>
    <message>
        <source>The picture &quot;%1&quot; does not exist.</source>
        <translation>Das Bild „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is a symbolic link to &quot;%2&quot;, which does not exist.</source>
        <translation>Die Datei „%1“ ist eine symbolische Verknüpfung auf „%2“, und dieses Ziel existiert nicht.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a picture.</source>
        <translation>„%1“ ist ein Ordner, kein Bild.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file.</source>
        <translation>„%1“ ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be opened for reading.</source>
        <translation>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is empty.</source>
        <translation>Die Datei „%1“ ist leer.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be read as a picture: it is not an image, is cut off, or its format is not supported.</source>
        <translation>Die Datei „%1“ konnte nicht als Bild gelesen werden: Sie ist kein Bild, ist abgeschnitten, oder ihr Format wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The JPEG picture &quot;%1&quot; is cut off: its end is missing.</source>
        <translation>Das JPEG-Bild „%1“ ist abgeschnitten: Sein Ende fehlt.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the picture &quot;%1&quot;.</source>
        <translation>Es ist nicht genug Speicher frei, um das Bild „%1“ zu lesen.</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; has more than %2 pixels, the most this program converts.</source>
        <translation>Das Bild „%1“ hat mehr als %2 Pixel, die meisten, die dieses Programm umwandelt.</translation>
    </message>
    <message>
        <source>The picture has no pixels.</source>
        <translation>Das Bild hat keine Pixel.</translation>
    </message>
    <message>
        <source>Pictures more than %1 pixels long on one side are not supported.</source>
        <translation>Bilder mit einer Seite von mehr als %1 Pixeln werden nicht unterstützt.</translation>
    </message>
    <message>
        <source>The detail area size must be 0 or more pixels.</source>
        <translation>Die Größe des Zentrums muss 0 oder mehr Pixel betragen.</translation>
    </message>
    <message>
        <source>A detail area of %1 pixels is larger than the %2 picture. Choose a detail area size of at most %3.</source>
        <translation>Ein Zentrum von %1 Pixeln ist größer als das Bild (%2). Wähle als Größe des Zentrums höchstens %3.</translation>
    </message>
    <message>
        <source>The detail area of %1 pixels around the centre (%2, %3) does not fit inside the %4 picture. For this size the centre x must lie between %5 and %6, and y between %7 and %8.</source>
        <translation>Das Zentrum von %1 Pixeln um den Mittelpunkt (%2, %3) passt nicht in das Bild (%4). Bei dieser Größe muss x zwischen %5 und %6 liegen und y zwischen %7 und %8.</translation>
    </message>
    <message>
        <source>The increment is out of range: it is too large to be read as a number.</source>
        <translation>Das Wachstum liegt außerhalb des Bereichs: Es ist zu groß, um als Zahl gelesen zu werden.</translation>
    </message>
    <message>
        <source>The first row must be at least 1 pixel wide.</source>
        <translation>Die erste Reihe muss mindestens 1 Pixel breit sein.</translation>
    </message>
    <message>
        <source>With the factor %1 the block width falls to %2 pixels in row %3 before the picture is covered. Use a factor of 1 or more.</source>
        <translation>Mit dem Faktor %1 sinkt die Blockbreite in Reihe %3 auf %2 Pixel, bevor das Bild bedeckt ist. Nutze einen Faktor von 1 oder mehr.</translation>
    </message>
    <message>
        <source>With the increment %1 the block width falls to %2 pixels in row %3 before the picture is covered. Use an increment above 0.</source>
        <translation>Mit dem Zuwachs %1 sinkt die Blockbreite in Reihe %3 auf %2 Pixel, bevor das Bild bedeckt ist. Nutze einen Zuwachs über 0.</translation>
    </message>
    <message>
        <source>The block width grows past %1 pixels in row %2. Use a smaller first row or a slower growth.</source>
        <translation>Die Blockbreite wächst in Reihe %2 über %1 Pixel. Nutze eine kleinere erste Reihe oder ein langsameres Wachstum.</translation>
    </message>
    <message>
        <source>This net would need %1 rows to cover the picture, more than the %2 rows a net may have. Use a wider first row, a faster growth or a larger detail area.</source>
        <translation>Dieses Netz bräuchte %1 Reihen, um das Bild zu bedecken, mehr als die %2 Reihen, die ein Netz haben darf. Nutze eine breitere erste Reihe, ein schnelleres Wachstum oder ein größeres Zentrum.</translation>
    </message>
    <message>
        <source>This net would need more than %1 rows to cover the picture, more than the %2 rows a net may have. Use a wider first row, a faster growth or a larger detail area.</source>
        <translation>Dieses Netz bräuchte mehr als %1 Reihen, um das Bild zu bedecken, mehr als die %2 Reihen, die ein Netz haben darf. Nutze eine breitere erste Reihe, ein schnelleres Wachstum oder ein größeres Zentrum.</translation>
    </message>
    <message>
        <source>This net would need %1 rectangles (%2 blocks and %3 detail-area pixels), more than the %4 a mosaic may have: its SVG alone would take about %5 GB. Use a wider first row, a faster growth or a smaller detail area.</source>
        <translation>Dieses Netz bräuchte %1 Rechtecke (%2 Blöcke und %3 Pixel im Zentrum), mehr als die %4, die ein Mosaik haben darf: Allein seine SVG-Datei wäre etwa %5 GB groß. Nutze eine breitere erste Reihe, ein schnelleres Wachstum oder ein kleineres Zentrum.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; does not exist.</source>
        <translation>Der Ausgabeordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The name of the output folder &quot;%1&quot; is too long: the system takes paths of at most %2 bytes, with at most %3 bytes for each name in them.</source>
        <translation>Der Name des Ausgabeordners „%1“ ist zu lang: Das System erlaubt Pfade von höchstens %2 Bytes und höchstens %3 Bytes für jeden Namen darin.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; is not a folder.</source>
        <translation>Der Ausgabeordner „%1“ ist kein Ordner.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; cannot be written to.</source>
        <translation>In den Ausgabeordner „%1“ kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The output name &quot;%1&quot; is longer than the %2 bytes a file name may have in &quot;%3&quot;. Use a shorter picture name.</source>
        <translation>Der Ausgabename „%1“ ist länger als die %2 Bytes, die ein Dateiname in „%3“ haben darf. Nutze einen kürzeren Bildnamen.</translation>
    </message>
    <message>
        <source>The output &quot;%1&quot; cannot be written: a folder of that name is in the way.</source>
        <translation>Die Ausgabe „%1“ kann nicht geschrieben werden: Ein Ordner dieses Namens ist im Weg.</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Could not encode a PNG picture.</source>
        <translation>Ein PNG-Bild konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>There is not enough memory to convert &quot;%1&quot;.</source>
        <translation>Es ist nicht genug Speicher frei, um „%1“ umzuwandeln.</translation>
    </message>
    <message>
        <source>The conversion of &quot;%1&quot; failed: %2</source>
        <translation>Die Umwandlung von „%1“ ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The conversion of &quot;%1&quot; failed for an unknown reason.</source>
        <translation>Die Umwandlung von „%1“ ist aus unbekanntem Grund fehlgeschlagen.</translation>
    </message>
    <message>
        <source>No process could be started to convert it: %1.</source>
        <translation>Es konnte kein Prozess gestartet werden, um es umzuwandeln: %1.</translation>
    </message>
    <message>
        <source>The conversion of &quot;%1&quot; stopped unexpectedly (%2).</source>
        <translation>Die Umwandlung von „%1“ endete unerwartet (%2).</translation>
    </message>
    <message>
        <source>The conversion of &quot;%1&quot; stopped unexpectedly (%2). Last message: %3</source>
        <translation>Die Umwandlung von „%1“ endete unerwartet (%2). Letzte Meldung: %3</translation>
    </message>
    <message>
        <source>Not converted again: it was given before, and its outputs (%1) are that conversion&apos;s.</source>
        <translation>Nicht erneut umgewandelt: Es wurde schon vorher angegeben, und seine Ausgaben (%1) sind die jener Umwandlung.</translation>
    </message>
    <message>
        <source>Not converted: its outputs (%1) would overwrite those of &quot;%2&quot;, given before it. Rename one of them or convert it into another --output-dir.</source>
        <translation>Nicht umgewandelt: Seine Ausgaben (%1) würden die von „%2“ überschreiben, das vorher angegeben wurde. Benenne eines von beiden um oder wandle es in einen anderen --output-dir um.</translation>
    </message>
    <message>
        <source>The video &quot;%1&quot; could not be read: %2.</source>
        <translation>Das Video &quot;%1&quot; konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no video stream to convert (only sound, or a single picture such as a cover).</source>
        <translation>&quot;%1&quot; enthält keinen Videostrom zum Umwandeln (nur Ton oder ein einzelnes Bild wie ein Cover).</translation>
    </message>
    <message>
        <source>The video &quot;%1&quot; is encoded as %2, which this program cannot decode.</source>
        <translation>Das Video &quot;%1&quot; ist als %2 kodiert, das dieses Programm nicht dekodieren kann.</translation>
    </message>
    <message>
        <source>The mosaic video of &quot;%1&quot; could not be encoded: %2.</source>
        <translation>Das Mosaikvideo von &quot;%1&quot; konnte nicht kodiert werden: %2.</translation>
    </message>
    <message>
        <source>The mosaic video of &quot;%1&quot; could not be encoded: its frames are %2 pixels, and libx264 takes at most %3 pixels on a side.</source>
        <translation>Das Mosaikvideo von &quot;%1&quot; konnte nicht kodiert werden: Seine Bilder sind %2 Pixel groß, und libx264 nimmt höchstens %3 Pixel je Seite.</translation>
    </message>
    <message>
        <source>The mosaic video of &quot;%1&quot; could not be encoded: libx264 refused its frames of %2 pixels (%3).</source>
        <translation>Das Mosaikvideo von &quot;%1&quot; konnte nicht kodiert werden: libx264 hat seine Bilder von %2 Pixeln abgelehnt (%3).</translation>
    </message>
    <message>
        <source>Not converted: --center-track moves the centre through a video, and this is a picture.</source>
        <translation>Nicht umgewandelt: --center-track bewegt den Mittelpunkt durch ein Video, und dies ist ein Bild.</translation>
    </message>
    <message>
        <source>Line %2 of the centre track &quot;%1&quot; is not &quot;seconds,x,y&quot;: &quot;%3&quot;.</source>
        <translation>Zeile %2 der Mittelpunktspur &quot;%1&quot; hat nicht die Form &quot;seconds,x,y&quot;: &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>The centre track &quot;%1&quot; holds no &quot;seconds,x,y&quot; line.</source>
        <translation>Die Mittelpunktspur &quot;%1&quot; enthält keine Zeile &quot;seconds,x,y&quot;.</translation>
    </message>
    <message>
        <source>The centre track &quot;%1&quot; is too large: a centre track may hold at most %2.</source>
        <translation>Die Mittelpunktspur „%1“ ist zu groß: Eine Mittelpunktspur darf höchstens %2 umfassen.</translation>
    </message>
</context>
<context>
    <name>RunStatus</name>
    <message>
        <source>Written to %1: %2</source>
        <translation>Gespeichert in %1: %2</translation>
    </message>
    <message>
        <source>Written to %1: %2 and the copy %3</source>
        <translation>Gespeichert in %1: %2 und die Kopie %3</translation>
    </message>
    <message>
        <source>Converting …</source>
        <translation>Wird umgewandelt …</translation>
    </message>
    <message>
        <source>Conversion cancelled; nothing was written.</source>
        <translation>Umwandlung abgebrochen; nichts wurde gespeichert.</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Nicht umgewandelt: %1</translation>
    </message>
    <message>
        <source>Finding the centre …</source>
        <translation>Mittelpunkt wird gesucht …</translation>
    </message>
    <message>
        <source>Centre %1 (%2)</source>
        <translation>Mittelpunkt %1 (%2)</translation>
    </message>
    <message>
        <source>empty fields filled with its defaults</source>
        <translation>leere Felder mit seinen Standardwerten gefüllt</translation>
    </message>
    <message>
        <source>centre moved to its middle (%1)</source>
        <translation>Mittelpunkt in seine Mitte (%1) gesetzt</translation>
    </message>
    <message>
        <source>detail area set to %1</source>
        <translation>Größe des Zentrums auf %1 gesetzt</translation>
    </message>
    <message>
        <source>Picture %1: %2.</source>
        <translation>Bild %1: %2.</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened: no file manager took it.</source>
        <translation>Der Ordner %1 konnte nicht geöffnet werden: keine Dateiverwaltung hat ihn angenommen.</translation>
    </message>
    <message>
        <source>Video %1: %2.</source>
        <translation>Video %1: %2.</translation>
    </message>
    <message>
        <source>%1 of %2 files written, %3 refused; the rest was cancelled.</source>
        <translation>%1 von %2 Dateien geschrieben, %3 abgelehnt; der Rest wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 of %2 files written, %3 refused.</source>
        <translation>%1 von %2 Dateien geschrieben, %3 abgelehnt.</translation>
    </message>
    <message>
        <source>File %1 of %2: %3</source>
        <translation>Datei %1 von %2: %3</translation>
    </message>
    <message>
        <source>the last picture&apos;s defaults replaced with its own</source>
        <translation>die Standardwerte des letzten Bildes durch seine eigenen ersetzt</translation>
    </message>
    <message>
        <source>the values typed kept</source>
        <translation>die eingegebenen Werte behalten</translation>
    </message>
    <message>
        <source>The settings have changed since.</source>
        <translation>Die Einstellungen wurden seitdem geändert.</translation>
    </message>
    <message>
        <source>Converting … frame %1 of %2</source>
        <translation>Wird umgewandelt … Bild %1 von %2</translation>
    </message>
    <message>
        <source>Converting … frame %1</source>
        <translation>Wird umgewandelt … Bild %1</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, noch %2</translation>
    </message>
</context>
<context>
    <name>Select_Center_window</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>ShownNumbers</name>
    <message>
        <source>en_US</source>
        <comment>the locale whose digits and grouping this language&apos;s numbers follow</comment>
        <translation>de_DE</translation>
    </message>
</context>
</TS>
