// SPDX-License-Identifier: GPL-3.0-or-later
// The two Browse buttons: a cancelled picture dialog keeps the path the
// field held, and each dialog opens in the folder it was last used in
// (nothing of this lasts beyond the program's run).
#include "window_test_support.h"

#include <QDir>
#include <QTemporaryDir>

class BrowseDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void pictureDialog_keepsTheFieldOrTakesTheChoice_data();
    void pictureDialog_keepsTheFieldOrTakesTheChoice();
    void dialogs_openWhereTheyWereLastUsed();
};

namespace {

// Stands in for a dialog: answers in turn and notes where it opened.
struct ScriptedDialog {
    QStringList answers;
    QStringList openedIn;
    QString operator()(const QString &folder)
    {
        openedIn << folder;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace

void BrowseDialogsTest::pictureDialog_keepsTheFieldOrTakesTheChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // empty: the dialog was cancelled
    QTest::addColumn<QString>("field");
    QTest::newRow("cancelled over a typed path") << "/pictures/typed.png" << "" << "/pictures/typed.png";
    QTest::newRow("cancelled over an empty field") << "" << "" << "";
    QTest::newRow("chosen over a typed path") << "/pictures/typed.png" << "/other/chosen.jpg" << "/other/chosen.jpg";
}

void BrowseDialogsTest::pictureDialog_keepsTheFieldOrTakesTheChoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, field);
    MyMainWindow window;
    ScriptedDialog dialog{{answer}, {}};
    window.browse_dialogs().set_picture_dialog(std::ref(dialog));
    ::field(window, "textEdit_select_img")->setPlainText(typed);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_browse"), Qt::LeftButton);
    QCOMPARE(dialog.openedIn.size(), 1);
    QCOMPARE(::field(window, "textEdit_select_img")->toPlainText(), field);
    QCOMPARE(window.imgPath, field);
}

void BrowseDialogsTest::dialogs_openWhereTheyWereLastUsed()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("trip/day1") && QDir(root.path()).mkpath("results"));
    const QString trip = root.filePath("trip/day1");
    const QString results = root.filePath("results");

    MyMainWindow window;
    ScriptedDialog pictures{{trip + "/sea.jpg", "", root.filePath("trip") + "/hill.jpg"}, {}};
    ScriptedDialog folders{{results, ""}, {}};
    window.browse_dialogs().set_picture_dialog(std::ref(pictures));
    window.browse_dialogs().set_folder_dialog(std::ref(folders));
    auto *browsePicture = window.findChild<QPushButton *>("btn_browse");
    auto *browseFolder = window.findChild<QPushButton *>("btn_browse_output");

    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(browsePicture, Qt::LeftButton);
    // The first opens where the dialog chooses; a cancelled one keeps the last folder.
    QCOMPARE(pictures.openedIn, (QStringList{"", trip, trip}));
    QTest::mouseClick(browsePicture, Qt::LeftButton);
    QCOMPARE(pictures.openedIn.last(), root.filePath("trip"));

    QTest::mouseClick(browseFolder, Qt::LeftButton);
    QTest::mouseClick(browseFolder, Qt::LeftButton);
    // A cancelled folder dialog keeps the folder chosen before.
    QCOMPARE(window.output_dir, results);
    QCOMPARE(window.findChild<QTextEdit *>("textEdit_save_dir")->toPlainText(), results);
    QTest::mouseClick(browseFolder, Qt::LeftButton);
    QCOMPARE(folders.openedIn, (QStringList{"", results, results}));
    // The folder dialog's own folder is apart from the picture's.
    QVERIFY(!folders.openedIn.contains(trip));
}

QTEST_MAIN(BrowseDialogsTest)
#include "browse_dialogs_test.moc"
