// SPDX-License-Identifier: GPL-3.0-or-later
// The Browse part on its own: each dialog opens in the folder last chosen
// with it (the picture's also where a picture came from otherwise), says
// what was chosen, and a cancelled dialog says nothing.
#include "window/window_browse.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

class WindowBrowseTest : public QObject {
    Q_OBJECT

private slots:
    void dialogs_openWhereTheLastChoiceWas();
};

void WindowBrowseTest::dialogs_openWhereTheLastChoiceWas()
{
    WindowBrowse browse;
    QStringList pictureFolders, outputFolders;
    QString pictureAnswer, folderAnswer;
    browse.set_picture_dialog([&](const QString &folder) {
        pictureFolders << folder;
        return pictureAnswer;
    });
    browse.set_folder_dialog([&](const QString &folder) {
        outputFolders << folder;
        return folderAnswer;
    });
    QSignalSpy pictures(&browse, &WindowBrowse::picture_chosen);
    QSignalSpy folders(&browse, &WindowBrowse::folder_chosen);

    browse.browse_picture(); // cancelled
    browse.browse_folder();  // cancelled
    QCOMPARE(pictures.count(), 0);
    QCOMPARE(folders.count(), 0);

    pictureAnswer = "/photos/2026/beach.jpg";
    folderAnswer = "/exports";
    browse.browse_picture();
    browse.browse_folder();
    QCOMPARE(pictures.takeFirst().at(0).toString(), pictureAnswer);
    QCOMPARE(folders.takeFirst().at(0).toString(), folderAnswer);

    // A cancelled dialog keeps the last folder; a picture dropped elsewhere moves it.
    pictureAnswer.clear();
    folderAnswer.clear();
    browse.browse_picture();
    browse.browse_folder();
    browse.note_picture("/dropped/here/cat.png");
    browse.browse_picture();
    QCOMPARE(pictureFolders, (QStringList{QString(), QString(), "/photos/2026", "/dropped/here"}));
    QCOMPARE(outputFolders, (QStringList{QString(), QString(), "/exports"}));
}

QTEST_MAIN(WindowBrowseTest)
#include "window_browse_test.moc"
