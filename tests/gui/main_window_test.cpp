// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it starts: the form contract, the settings in line
// with the checked radios, the container on a screen that holds it (run on
// a 1920 x 1200 virtual display), and the radio handlers.
#include "window/window_entry.h"
#include "window_test_support.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Builds main windows and checks the state they start in, the container around them and how the
// controls feed the public settings. One table fixes the object names and classes that the rest of
// the program and the tests look widgets up by. The start-up test compares the checked radios with
// the stored settings, and the radio rows then click away from those defaults. The container test
// runs in a temporary folder because the logo is looked for relative to the current directory. No
// test here starts a conversion.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void formHoldsEveryWidgetUnderItsNameAndKind_data();
    void formHoldsEveryWidgetUnderItsNameAndKind();
    void startUp_settingsAgreeWithCheckedRadios();
    void container_opensAtItsSizeTitledAndHasIconWithOrWithoutLogoFile_data();
    void container_opensAtItsSizeTitledAndHasIconWithOrWithoutLogoFile();
    void radios_storeTheCheckedChoice_data();
    void radios_storeTheCheckedChoice();
    void imageField_isThePathTheRunUses();
};

void MainWindowTest::formHoldsEveryWidgetUnderItsNameAndKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // Widgets are found by these strings at run time, so the compiler does not notice a renamed
    // one; this table does. A widget added to the form is not covered until it gets an entry.
    const std::pair<const char *, const char *> contract[] = {
        {"btn_browse", "QPushButton"}, {"btn_browse_output", "QPushButton"},
        {"btn_select_center", "QPushButton"}, {"btn_convert", "QPushButton"},
        {"radio_most_frequent", "QRadioButton"}, {"radio_random", "QRadioButton"},
        {"radio_average", "QRadioButton"}, {"radio_growth_linear", "QRadioButton"},
        {"radio_growth_exponential", "QRadioButton"}, {"checkBox_show_result", "QCheckBox"},
        {"textEdit_select_img", "QTextEdit"}, {"textEdit_save_dir", "QTextEdit"},
        {"textEdit_select_center_x", "QTextEdit"}, {"textEdit_select_center_y", "QTextEdit"},
        {"textEdit_sq_size", "QTextEdit"}, {"textEdit_pixel_incrementor", "QTextEdit"},
        {"textEdit_resol_first_row", "QTextEdit"}, {"progressBar_net_gen", "QProgressBar"},
        {"progressBar_color_appl", "QProgressBar"}, {"label", "QLabel"}, {"label_2", "QLabel"},
        {"label_3", "QLabel"}, {"label_4", "QLabel"}, {"label_5", "QLabel"}, {"label_6", "QLabel"},
        {"label_7", "QLabel"}, {"label_8", "QLabel"}, {"label_9", "QLabel"}, {"label_10", "QLabel"},
        {"label_11", "QLabel"}, {"label_14", "QLabel"}, {"label_15", "QLabel"}, {"label_netGen", "QLabel"},
        {"label_colorGen", "QLabel"}, {"label_creator", "QLabel"}, {"label_website", "QLabel"},
        {"label_lang_german", "QLabel"}, {"label_lang_eng", "QLabel"}, {"textBrowser", "QTextBrowser"},
        {"btn_cancel", "QPushButton"}, {"btn_open_folder", "QPushButton"}, {"label_status", "QLabel"},
        {"scroll_settings", "QScrollArea"}, {"tabs_side", "QTabWidget"},
    };
    for (const auto &[name, kind] : contract)
        QTest::newRow(name) << QString(name) << QString(kind);
}

void MainWindowTest::formHoldsEveryWidgetUnderItsNameAndKind()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    MyMainWindow window;
    // The search goes through the whole tree below the window. A count of one rejects a missing
    // name and also a name used twice, where findChild would quietly return just one of them.
    const QList<QWidget *> found = window.findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    // Compares the exact class, which is stricter than a cast: a QTextBrowser is also a QTextEdit,
    // but it would not pass as one here.
    QCOMPARE(QString(found.front()->metaObject()->className()), kind);
}

void MainWindowTest::startUp_settingsAgreeWithCheckedRadios()
{
    MyMainWindow window;
    QVERIFY(window.findChild<QRadioButton *>("radio_most_frequent")->isChecked());
    QVERIFY(window.findChild<QRadioButton *>("radio_growth_exponential")->isChecked());
    QVERIFY(!window.findChild<QRadioButton *>("radio_growth_linear")->isChecked());
    // The checked radio and the stored setting are separate state, so they can disagree at start.
    // "Most Frequently" is stored as "MaxColor", a fixed word unlike its caption.
    QCOMPARE(window.color_selection_type, QString("MaxColor"));
    QCOMPARE(window.growth_type, QString("Exponential"));
    QCOMPARE(window.selected_language, QString("English"));
    QCOMPARE(window.layer_to_put, 99999);
    QVERIFY(window.imgPath.isEmpty());
    QCOMPARE(window.output_dir, QString("Output"));
    // The default folder must be visible in its field, so the user sees the same directory that
    // the setting holds.
    QCOMPARE(field(window, "textEdit_save_dir")->toPlainText(), window.output_dir);
    QVERIFY(window.window == nullptr);
    for (const char *bar : {"progressBar_net_gen", "progressBar_color_appl"}) {
        const auto *progress = window.findChild<QProgressBar *>(bar);
        QVERIFY2(progress->minimum() == 0 && progress->maximum() == 100, bar);
    }
    // Nothing to cancel and no folder to open before a run.
    QVERIFY(!window.findChild<QPushButton *>("btn_cancel")->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("btn_open_folder")->isEnabled());
    QVERIFY(window.findChild<QLabel *>("label_status")->text().isEmpty());
    QVERIFY(window.findChild<QPushButton *>("btn_convert")->isEnabled());
}

void MainWindowTest::container_opensAtItsSizeTitledAndHasIconWithOrWithoutLogoFile_data()
{
    QTest::addColumn<QByteArray>("logoFile"); // empty: no file beside the program
    QTest::addColumn<bool>("iconFromFile");
    QByteArray redLogo;
    // The buffer writes into redLogo, so the PNG is made in memory and the row carries its
    // finished bytes.
    QBuffer buffer(&redLogo);
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    QTest::newRow("logo beside the program") << redLogo << true;
    QTest::newRow("no logo file") << QByteArray() << false;
    // Here the file exists and can be opened, but its bytes are no image, so testing for the
    // file's presence alone would not be enough to choose the icon.
    QTest::newRow("logo file unreadable") << QByteArray("not a picture") << false;
}

void MainWindowTest::container_opensAtItsSizeTitledAndHasIconWithOrWithoutLogoFile()
{
    QFETCH(QByteArray, logoFile);
    QFETCH(bool, iconFromFile);
    QTemporaryDir workDir;
    // Must come before the container is set up, since the logo path is relative. Each row has its
    // own folder, so the row without a file cannot find the logo of an earlier one.
    QVERIFY(QDir::setCurrent(workDir.path()));
    if (!logoFile.isEmpty()) {
        QVERIFY(QDir().mkdir("imgResources"));
        // The file object ends with this block, which closes it and flushes its bytes before
        // set_up_container looks for the logo. The folder has to be made first, as opening a file
        // does not create it.
        QFile logo("imgResources/Logo black on white.png");
        QVERIFY(logo.open(QIODevice::WriteOnly) && logo.write(logoFile) == logoFile.size());
    }

    QStackedWidget container;
    // The window is not deleted here: the count of 1 below shows that the stack holds it, and a
    // QStackedWidget owns the pages added to it.
    set_up_container(container, new MyMainWindow);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QCOMPARE(container.size(), QSize(1100, 1080));
    // Opens at that size, and the user may make it larger.
    QVERIFY(container.maximumSize().width() > 1100 && container.maximumSize().height() > 1080);
    QCOMPARE(container.windowTitle(), QString("Vemora"));
    QCOMPARE(container.count(), 1);
    // An icon must exist in all three rows, from the file or from elsewhere.
    const QImage icon = container.windowIcon().pixmap(32).toImage();
    QVERIFY(!icon.isNull());
    // Samples the middle of the 32 pixel icon. One comparison covers both outcomes: red is
    // required when the logo was readable and forbidden when it was not, which proves that the
    // other icon is used.
    QCOMPARE(QColor(icon.pixel(16, 16)) == QColor(Qt::red), iconFromFile);
}

void MainWindowTest::radios_storeTheCheckedChoice_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("colouring");
    QTest::addColumn<QString>("growth");
    // Each row starts from a new window with "MaxColor" and "Exponential", so the column whose
    // radios are not clicked must still show its default.
    QTest::newRow("average") << QStringList{"radio_average"} << "Average" << "Exponential";
    QTest::newRow("random") << QStringList{"radio_random"} << "Random" << "Exponential";
    // Most frequent is checked at start, so clicking it alone would change nothing; going through
    // average first proves that its handler stores the value again.
    QTest::newRow("average, then most frequent")
        << QStringList{"radio_average", "radio_most_frequent"} << "MaxColor" << "Exponential";
    QTest::newRow("linear") << QStringList{"radio_growth_linear"} << "MaxColor" << "Linear";
    QTest::newRow("linear, then exponential")
        << QStringList{"radio_growth_linear", "radio_growth_exponential"} << "MaxColor" << "Exponential";
    QTest::newRow("linear does not touch colouring")
        << QStringList{"radio_random", "radio_growth_linear"} << "Random" << "Linear";
}

void MainWindowTest::radios_storeTheCheckedChoice()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, colouring);
    QFETCH(QString, growth);
    MyMainWindow window;
    window.show();
    for (const QString &radio : clicks)
        QTest::mouseClick(window.findChild<QRadioButton *>(radio), Qt::LeftButton);
    QCOMPARE(window.color_selection_type, colouring);
    QCOMPARE(window.growth_type, growth);
    // The last click must also have left its radio checked, so that the setting and the form
    // agree.
    QVERIFY(window.findChild<QRadioButton *>(clicks.back())->isChecked());
}

void MainWindowTest::imageField_isThePathTheRunUses()
{
    MyMainWindow window;
    // The text is set without a button or a run, and the path has to follow at once. It is taken
    // as typed: nothing here creates a file of that name.
    field(window, "textEdit_select_img")->setPlainText("/pictures/typed.png");
    QCOMPARE(window.imgPath, QString("/pictures/typed.png"));
    // Clearing the field must clear the path as well, or a later run could still use the picture
    // named before.
    field(window, "textEdit_select_img")->clear();
    QVERIFY(window.imgPath.isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
