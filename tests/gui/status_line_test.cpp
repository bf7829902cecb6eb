// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under the progress bars: where a run's files went, why a
// run was refused, that it was cancelled, in both languages; and the
// button that opens the output folder.
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

// Drives a main window through finished, refused, running and cancelled conversions, comparing the
// status label's text and the folder button's state. Before each test row, init() makes a fresh
// working directory holding one picture, which the relative paths used throughout depend on.
// reach() then brings a new window into a named state, and the test checks what the window shows.
// Lambdas stand in for the file manager and the folder dialog, so a test chooses their answers and
// can record what was to be opened.
class StatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void status_saysWhatHappenedInEitherLanguage_data();
    void status_saysWhatHappenedInEitherLanguage();
    void openFolder_opensTheFolderTheRunWroteTo_data();
    void openFolder_opensTheFolderTheRunWroteTo();
    void openFolder_isOffUntilARunHasWritten();

private:
    // Replaced by each init(), which deletes the previous row's folder and the files its run
    // wrote.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

const char *const kPicture = "photo.png";

QString status_of(const MyMainWindow &window)
{
    return window.findChild<QLabel *>("label_status")->text();
}

QPushButton *open_folder(const MyMainWindow &window)
{
    return window.findChild<QPushButton *>("btn_open_folder");
}

void switch_language(MyMainWindow &window, const char *label)
{
    // A press without a release is enough to switch: these are labels, not buttons.
    QTest::mousePress(window.findChild<QLabel *>(label), Qt::LeftButton);
}

// Brings the window into one of the states the status line reports.
void reach(MyMainWindow &window, const QString &state)
{
    // A name with no branch, such as "none", leaves the window as built. QVERIFY in here returns
    // from this helper only, so the calling test goes on after a failure.
    if (state == "written") {
        fill_form(window, {kPicture, "80", "60", "20", "1.5", "4"});
        QVERIFY(convert_and_wait(window));
    } else if (state == "refused by a check") {
        field(window, "textEdit_select_img")->clear();
        window.start_conversion();
    } else if (state == "refused by the conversion") {
        // A square of 20 reaches 10 pixels each way, so on a picture 160 wide x must lie within 10
        // to 150, and 5 is refused.
        fill_form(window, {kPicture, "5", "60", "20", "1.5", "4"});
        QVERIFY(convert_and_wait(window));
    } else if (state == "running" || state == "cancelled") {
        fill_form(window, {kPicture, "80", "60", "20", "1.5", "4"});
        // Does not wait for the conversion, unlike convert_and_wait(): "running" must be looked at
        // before the run ends, and "cancelled" needs a run still under way to stop.
        QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
        if (state == "cancelled")
            QTest::mouseClick(window.findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    }
}

} // namespace

void StatusLineTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    // Must come before save_picture(), which writes to a relative path, as the runs do with
    // Output.
    QVERIFY(QDir::setCurrent(workDir->path()));
    vemora::testing::save_picture(kPicture, vemora::testing::make_photo_like(160, 120));
}

void StatusLineTest::status_saysWhatHappenedInEitherLanguage_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("english"); // %1: the absolute output folder
    QTest::addColumn<QString>("german");
    // The messages expected in the log, in order; an empty list means the run must raise none.
    QTest::addColumn<QStringList>("infoBoxes");
    const QString files = "%1: photo_net.png, photo_color_output.png, photo_output.svg";
    QTest::newRow("nothing yet") << "none" << "" << "" << QStringList();
    QTest::newRow("written") << "written" << "Written to " + files + " and the copy Output/Output_color.png"
                             << "Gespeichert in " + files + " und die Kopie Output/Output_color.png" << QStringList();
    const QString noImage = "Please select image to proceed..!";
    // A refusal shown in English is said again in German after the switch.
    QTest::newRow("refused by a check") << "refused by a check" << "Not converted: " + noImage
                                        << QString::fromUtf8("Nicht umgewandelt: Bitte wähle ein Bild, um fortzufahren!")
                                        << QStringList{noImage};
    // %2 stands for the logged refusal, so the English status must repeat it word for word. The
    // German is written out in full, with its limits: 160 - 10 = 150 across and 120 - 10 = 110
    // down.
    QTest::newRow("refused by the conversion")
        << "refused by the conversion" << "Not converted: %2"
        << QString::fromUtf8("Nicht umgewandelt: Das Zentrum von 20 Pixeln um den Mittelpunkt (5, 60) passt nicht in "
                             "das Bild (160 x 120). Bei dieser Größe muss x zwischen 10 und 150 liegen und y zwischen "
                             "10 und 110.")
        << QStringList{"%2"};
    QTest::newRow("running") << "running" << QString::fromUtf8("Converting …")
                             << QString::fromUtf8("Wird umgewandelt …") << QStringList();
    QTest::newRow("cancelled") << "cancelled" << "Conversion cancelled; nothing was written."
                               << "Umwandlung abgebrochen; nichts wurde gespeichert." << QStringList();
}

void StatusLineTest::status_saysWhatHappenedInEitherLanguage()
{
    QFETCH(QString, state);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(QStringList, infoBoxes);
    MyMainWindow window;
    MessageLog log(window);
    reach(window, state);

    // A refusal by the conversion says why in its own words; the status line repeats them.
    const QString reason = log.messages.isEmpty() ? QString() : log.messages.front();
    // Takes its text by value because replace() changes the string in place. %2 is filled in last,
    // so nothing inside the reason is taken for a placeholder.
    auto expand = [&](QString text) {
        return text.replace("%1", QDir("Output").absolutePath()).replace("%2", reason);
    };
    for (QString &box : infoBoxes)
        box = expand(box);
    // With "%2" expanded to the first message itself, this row checks that exactly one was logged.
    QCOMPARE(log.messages, infoBoxes);
    QCOMPARE(status_of(window), expand(english));
    // The state is not reached again after the switch, so the text already showing has to change
    // language, and then change back unaltered.
    switch_language(window, "label_lang_german");
    QCOMPARE(status_of(window), expand(german));
    switch_language(window, "label_lang_eng");
    QCOMPARE(status_of(window), expand(english));
}

void StatusLineTest::openFolder_opensTheFolderTheRunWroteTo_data()
{
    QTest::addColumn<QString>("chosenFolder"); // what the folder dialog answers; "" keeps the default
    QTest::addColumn<QString>("opened");       // relative to the working directory
    QTest::newRow("default folder") << "" << "Output";
    QTest::newRow("folder chosen with Browse") << "results/today" << "results/today";
}

void StatusLineTest::openFolder_opensTheFolderTheRunWroteTo()
{
    QFETCH(QString, chosenFolder);
    QFETCH(QString, opened);
    MyMainWindow window;
    MessageLog log(window);
    QList<QUrl> openedUrls;
    // Returning true reports that the folder was opened; the list keeps each request for the
    // comparison below.
    window.status_line().set_file_manager([&](const QUrl &url) {
        openedUrls << url;
        return true;
    });
    if (!chosenFolder.isEmpty()) {
        QVERIFY(QDir().mkpath(chosenFolder));
        // Set before the click that asks for a folder. The answer is absolute, while the table's
        // path is relative to the working directory.
        window.browse_dialogs().set_folder_dialog([&](const QString &) { return QDir(chosenFolder).absolutePath(); });
        QTest::mouseClick(window.findChild<QPushButton *>("btn_browse_output"), Qt::LeftButton);
    }
    reach(window, "written");
    QVERIFY(log.messages.isEmpty());
    const QString folder = QDir(opened).absolutePath();
    QVERIFY2(status_of(window).startsWith("Written to " + folder + ": photo_net.png"), qPrintable(status_of(window)));
    QVERIFY(QFile::exists(folder + "/photo_color_output.png"));

    QTest::mouseClick(open_folder(window), Qt::LeftButton);
    // Comparing the whole list also catches a second request, or a file being opened instead of
    // its folder.
    QCOMPARE(openedUrls, QList<QUrl>{QUrl::fromLocalFile(folder)});

    // Without a file manager the window says so itself, and the button stays.
    window.status_line().set_file_manager([](const QUrl &) { return false; });
    QTest::mouseClick(open_folder(window), Qt::LeftButton);
    QCOMPARE(status_of(window), "The folder " + folder + " could not be opened: no file manager took it.");
    QVERIFY(open_folder(window)->isEnabled());
    QVERIFY(log.messages.isEmpty());
}

void StatusLineTest::openFolder_isOffUntilARunHasWritten()
{
    MyMainWindow window;
    MessageLog log(window);
    QList<QUrl> openedUrls;
    window.status_line().set_file_manager([&](const QUrl &url) {
        openedUrls << url;
        return true;
    });
    QVERIFY(!open_folder(window)->isEnabled());
    reach(window, "written");
    QVERIFY(open_folder(window)->isEnabled());

    // The next run's folder is not known until it has written.
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    // Checked straight after the click: the earlier run's folder must not stay on offer while a
    // new run is going, nor after it is cancelled.
    QVERIFY(!open_folder(window)->isEnabled());
    QTest::mouseClick(window.findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    QVERIFY(!open_folder(window)->isEnabled());
    reach(window, "refused by a check");
    QVERIFY(!open_folder(window)->isEnabled());
    // Called directly, since a disabled button passes on no clicks: the method itself must open
    // nothing when the last run was refused.
    window.open_output_folder();
    QVERIFY(openedUrls.isEmpty());
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
