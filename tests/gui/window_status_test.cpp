// SPDX-License-Identifier: GPL-3.0-or-later
// The status part on its own, over a label and a button of its own: a
// refusal is said in the message box and on the line; Open folder belongs
// to the run that wrote and opens its folder, and a file manager that does
// not take it is said on the line; a status is said again after a switch.
#include "window/window_status.h"

#include "conversion/conversion.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

struct Status {
    QLabel line;
    QPushButton openFolder;
    std::unique_ptr<WindowStatus> part;
    QStringList told;
    QList<QUrl> opened;
    bool managerTakes = true;

    Status()
    {
        part = std::make_unique<WindowStatus>(line, openFolder);
        part->set_message_sink([this](const QString &message) { told << message; });
        part->set_file_manager([this](const QUrl &folder) {
            opened << folder;
            return managerTakes;
        });
    }
};

vemora::gui::RunStatus written_to(const QString &folder)
{
    vemora::ConversionOutcome outcome;
    outcome.outputs.push_back({vemora::OutputKind::Colour, (folder + "/photo_color.png").toStdString()});
    return vemora::gui::written_status(outcome, QString());
}

} // namespace

class WindowStatusTest : public QObject {
    Q_OBJECT

private slots:
    void refusal_isToldAndKeptOnTheLine();
    void openFolder_opensTheFolderOfTheRunThatWrote();
    void openFolder_withoutAFileManager_saysSoAndStays();
};

void WindowStatusTest::refusal_isToldAndKeptOnTheLine()
{
    Status status;
    status.part->refuse(vemora::gui::refused_by_check("Please select image to proceed..!"));
    QCOMPARE(status.told, QStringList{"Please select image to proceed..!"});
    QVERIFY(status.line.text().contains("Please select image to proceed..!"));
    QVERIFY(status.part->status().kind == vemora::gui::RunStatus::Kind::Refused);
    QVERIFY(!status.openFolder.isEnabled());
    // A plain message is told without touching the line.
    const QString line = status.line.text();
    status.part->tell("a note");
    QCOMPARE(status.told.back(), "a note");
    QCOMPARE(status.line.text(), line);
}

void WindowStatusTest::openFolder_opensTheFolderOfTheRunThatWrote()
{
    Status status;
    // Nothing written yet: the button is off and a click opens nothing.
    status.part->show_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Running));
    QVERIFY(!status.openFolder.isEnabled());
    status.part->open_folder();
    QVERIFY(status.opened.isEmpty());

    status.part->show_status(written_to("/tmp/out"));
    QVERIFY(status.openFolder.isEnabled());
    QTest::mouseClick(&status.openFolder, Qt::LeftButton);
    QCOMPARE(status.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/out")});
    QVERIFY(status.told.isEmpty());

    // A later status that is not the run's takes the button away again.
    status.part->show_status(vemora::gui::centre_status(3, 4, {}));
    QVERIFY(!status.openFolder.isEnabled());
    status.part->open_folder();
    QCOMPARE(status.opened.size(), 1);
}

void WindowStatusTest::openFolder_withoutAFileManager_saysSoAndStays()
{
    Status status;
    status.managerTakes = false;
    status.part->show_status(written_to("/tmp/out"));
    status.part->open_folder();
    QCOMPARE(status.line.text(), "The folder /tmp/out could not be opened: no file manager took it.");
    QVERIFY(status.openFolder.isEnabled());
    // Asked again, it tries the same folder again.
    status.part->open_folder();
    QCOMPARE(status.opened, (QList<QUrl>{QUrl::fromLocalFile("/tmp/out"), QUrl::fromLocalFile("/tmp/out")}));
    QVERIFY(status.told.isEmpty());
}

QTEST_MAIN(WindowStatusTest)
#include "window_status_test.moc"
