// SPDX-License-Identifier: GPL-3.0-or-later
// The status part on its own, over a label and a button of its own: a
// refusal is said in the message box and on the line; Open folder belongs
// to the run that wrote and opens its folder, and a file manager that does
// not take it is said on the line, also when the desktop's opener ran and
// found none; a status is said again after a switch, its counts written as
// the language writes them.
#include "window/window_status.h"

#include "input/picture_facts.h"

#include "conversion/conversion.h"
#include "translation_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <utility>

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

// A stand-in for the desktop's opener that ends with this exit code, as
// xdg-open ends with 3 when no program takes the folder.
QString opener_ending_with(const QTemporaryDir &dir, int code)
{
    const QString path = dir.filePath(QString("opener-%1").arg(code));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QString("#!/bin/sh\nexit %1\n").arg(code).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A desktop that names no program for anything, for as long as this lives:
// xdg-open (where installed) finds no program for a folder and no browser
// to fall back on, and ends with 3.
class DesktopWithoutPrograms {
public:
    explicit DesktopWithoutPrograms(const QTemporaryDir &dir)
    {
        const QByteArray empty = QFile::encodeName(dir.filePath("empty"));
        QDir().mkpath(dir.filePath("empty"));
        // Where a program for a kind of file is looked up: empty folders.
        // Which desktop runs: none. The browser to fall back on: false.
        const std::pair<const char *, QByteArray> variables[] = {
            {"XDG_DATA_HOME", empty},      {"XDG_DATA_DIRS", empty},        {"XDG_CONFIG_HOME", empty},
            {"XDG_CONFIG_DIRS", empty},    {"XDG_CURRENT_DESKTOP", {}},     {"DESKTOP_SESSION", {}},
            {"KDE_FULL_SESSION", {}},      {"GNOME_DESKTOP_SESSION_ID", {}}, {"MATE_DESKTOP_SESSION_ID", {}},
            {"DBUS_SESSION_BUS_ADDRESS", {}}, {"BROWSER", "false"}};
        for (const auto &[name, value] : variables) {
            saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~DesktopWithoutPrograms()
    {
        for (const Saved &variable : saved) {
            if (variable.set)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
        }
    }
    DesktopWithoutPrograms(const DesktopWithoutPrograms &) = delete;
    DesktopWithoutPrograms &operator=(const DesktopWithoutPrograms &) = delete;

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved;
};

// The part as the window makes it, with the desktop's opener left in place.
struct DefaultStatus {
    QLabel line;
    QPushButton openFolder;
    WindowStatus part{line, openFolder};
    QSignalSpy answers{&part, &WindowStatus::opener_answered};

    bool answered() { return !answers.isEmpty() || answers.wait(); }
};

} // namespace

Q_DECLARE_METATYPE(vemora::Problem)
Q_DECLARE_METATYPE(vemora::gui::RunStatus)

class WindowStatusTest : public QObject {
    Q_OBJECT

private slots:
    void refusal_isToldAndKeptOnTheLine();
    void openFolder_opensTheFolderOfTheRunThatWrote();
    void openFolder_withoutAFileManager_saysSoAndStays();
    void changedSettings_areSaidAfterARunOnly();
    void openFolder_byDefault_waitsForTheOpenersAnswer_data();
    void openFolder_byDefault_waitsForTheOpenersAnswer();
    void openFolder_anAnswerForAnEarlierStatus_changesNothing();
    void refusal_writesCountsAsItsLanguage_data();
    void refusal_writesCountsAsItsLanguage();
    void progress_writesCountsAsItsLanguage_data();
    void progress_writesCountsAsItsLanguage();
    void written_saysThePicturesWarningsInItsLanguage();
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

void WindowStatusTest::openFolder_byDefault_waitsForTheOpenersAnswer_data()
{
    QTest::addColumn<QString>("opener"); // "" for xdg-open on a PATH without it
    QTest::addColumn<bool>("taken");
    QTest::newRow("no opener on PATH") << "" << false;
    QTest::newRow("xdg-open without a program for folders") << "xdg-open" << false;
    QTest::newRow("the opener found no program for a folder") << "exit 3" << false;
    QTest::newRow("the opener failed") << "exit 4" << false;
    QTest::newRow("the opener opened it") << "exit 0" << true;
}

void WindowStatusTest::openFolder_byDefault_waitsForTheOpenersAnswer()
{
    QFETCH(QString, opener);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = qgetenv("PATH");
    auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    if (opener.isEmpty())
        qputenv("PATH", QFile::encodeName(dir.path()));
    const DesktopWithoutPrograms bare(dir);
    DefaultStatus status;
    if (opener.startsWith("exit "))
        status.part.set_opener_program(opener_ending_with(dir, opener.section(' ', 1).toInt()));
    const QString folder = dir.path();
    vemora::ConversionOutcome outcome;
    outcome.outputs.push_back({vemora::OutputKind::Colour, (folder + "/photo_color.png").toStdString()});
    status.part.show_status(vemora::gui::written_status(outcome, QString()));
    const QString written = status.line.text();

    status.part.open_folder();
    QVERIFY(status.answered());
    QCOMPARE(status.answers.size(), 1);
    QCOMPARE(status.answers.front().at(0).toString(), folder);
    QCOMPARE(status.answers.front().at(1).toBool(), taken);
    if (taken)
        QCOMPARE(status.line.text(), written);
    else
        QCOMPARE(status.line.text(),
                 QString("The folder %1 could not be opened: no file manager took it.").arg(folder));
    QVERIFY(status.openFolder.isEnabled());
}

void WindowStatusTest::openFolder_anAnswerForAnEarlierStatus_changesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DefaultStatus status;
    status.part.set_opener_program(opener_ending_with(dir, 3));
    status.part.show_status(written_to(dir.path()));
    status.part.open_folder();
    // The opener's answer can only arrive once the event loop runs again.
    status.part.show_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Running));
    QVERIFY(status.answered());
    QCOMPARE(status.line.text(), QString("Converting …"));
}

void WindowStatusTest::refusal_writesCountsAsItsLanguage_data()
{
    QTest::addColumn<vemora::Problem>("problem");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("german");
    using vemora::ProblemCode;
    QTest::newRow("the widest block")
        << vemora::Problem{ProblemCode::BlocksTooWide, {"268,435,456", "2"}}
        << QStringList{"past 268,435,456 pixels in row 2."} << QStringList{"268435456 Pixel", " 2"};
    QTest::newRow("rows needed and allowed")
        << vemora::Problem{ProblemCode::TooManyRows, {"1,000", "1"}}
        << QStringList{"need 1,000 rows", "than the 1 rows"} << QStringList{"1000", " 1 "};
    QTest::newRow("rectangles, blocks and detail pixels")
        << vemora::Problem{ProblemCode::TooManyRectangles, {"268,435,456", "268,435,456", "0", "20,000,000", "19"}}
        << QStringList{"268,435,456 rectangles (268,435,456 blocks and 0 detail-area pixels)", "20,000,000"}
        << QStringList{"268435456", "20000000", " 0 ", "19"};
    QTest::newRow("a real increment")
        << vemora::Problem{ProblemCode::IncrementNarrowsBlocks, {"-2.7", "0.3", "2"}}
        << QStringList{"With the increment -2.7 the block width falls to 0.3 pixels in row 2 "}
        << QStringList{"-2.7", "0.3"};
}

// In German a count has no group separator, a real number its point: no
// '.' between digits reads as a thousands mark, no ',' as a decimal one.
void WindowStatusTest::refusal_writesCountsAsItsLanguage()
{
    QFETCH(vemora::Problem, problem);
    QFETCH(QStringList, english);
    QFETCH(QStringList, german);
    for (const QString &translation : {QString(), QString("vemora_de")}) {
        const InstalledTranslation installed(translation);
        Status status;
        status.part->refuse(vemora::gui::refused_by_problem(problem));
        const QString line = status.line.text();
        for (const QString &part : translation.isEmpty() ? english : german)
            QVERIFY2(line.contains(part), qPrintable(line));
        if (translation.isEmpty()) {
            QCOMPARE(line, "Not converted: " + QString::fromStdString(problem.text()));
        } else {
            QVERIFY2(!line.contains(QRegularExpression("\\d\\.\\d{3}")), qPrintable(line));
            QVERIFY2(!line.contains(QRegularExpression("\\d,\\d")), qPrintable(line));
        }
        QCOMPARE(status.told, QStringList{line.section(": ", 1)});
    }
}

void WindowStatusTest::changedSettings_areSaidAfterARunOnly()
{
    Status status;
    status.part->show_status(written_to("/tmp/out"));
    const QString written = status.line.text();
    status.part->settings_changed();
    status.part->settings_changed();
    QCOMPARE(status.line.text(), written + " The settings have changed since.");
    // Open folder still opens what that run wrote.
    QVERIFY(status.openFolder.isEnabled());
    status.part->show_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Cancelled));
    status.part->settings_changed();
    QVERIFY(status.line.text().endsWith("The settings have changed since."));
    // What is not about a run stays as it is.
    status.part->show_status(vemora::gui::centre_status(3, 4, {}));
    const QString centre = status.line.text();
    status.part->settings_changed();
    QCOMPARE(status.line.text(), centre);
}

void WindowStatusTest::progress_writesCountsAsItsLanguage_data()
{
    QTest::addColumn<vemora::gui::RunStatus>("status");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("frames 1 of 1") << vemora::gui::video_running_status(1, 1, -1) << "Converting … frame 1 of 1"
                                   << "Wird umgewandelt … Bild 1 von 1";
    QTest::newRow("frames 2 of 1000") << vemora::gui::video_running_status(2, 1000, -1)
                                      << "Converting … frame 2 of 1,000" << "Wird umgewandelt … Bild 2 von 1000";
    QTest::newRow("frames 1000 of 268435456")
        << vemora::gui::video_running_status(1000, 268435456, -1) << "Converting … frame 1,000 of 268,435,456"
        << "Wird umgewandelt … Bild 1000 von 268435456";
    QTest::newRow("files 1000 of 268435456")
        << vemora::gui::files_done_status(1000, 268435456, 0, false) << "1,000 of 268,435,456 files written, 0 refused."
        << "1000 von 268435456 Dateien geschrieben, 0 abgelehnt.";
    vemora::gui::RunStatus second = vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Running);
    second.file_number = 2;
    second.file_count = 1000;
    QTest::newRow("file 2 of 1000") << second << "File 2 of 1,000: Converting …"
                                    << "Datei 2 von 1000: Wird umgewandelt …";
}

void WindowStatusTest::progress_writesCountsAsItsLanguage()
{
    QFETCH(vemora::gui::RunStatus, status);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(vemora::gui::status_text(status), english);
    const InstalledTranslation installed("vemora_de");
    QCOMPARE(vemora::gui::status_text(status), german);
}

// What the core warned of reaches the status line after what was written,
// said again in the language shown, its number kept.
void WindowStatusTest::written_saysThePicturesWarningsInItsLanguage()
{
    vemora::ConversionOutcome outcome;
    outcome.outputs.push_back({vemora::OutputKind::Colour, "/tmp/out/anim_color_output.png"});
    outcome.warnings = {"The picture is an animation of 12 frames: only its first frame was converted.",
                        vemora::grey_profile_converted_wording(), "a line nobody translates"};
    const vemora::gui::RunStatus written = vemora::gui::written_status(outcome, QString());
    QCOMPARE(vemora::gui::status_text(written),
             QString("Written to /tmp/out: anim_color_output.png The picture is an animation of 12 frames: only its "
                     "first frame was converted. ")
                 + vemora::grey_profile_converted_wording() + " a line nobody translates");
    const InstalledTranslation installed("vemora_de");
    const QString german = vemora::gui::status_text(written);
    QVERIFY2(german.contains("Animation aus 12 Einzelbildern"), qPrintable(german));
    QVERIFY2(german.contains("Graustufenbilder"), qPrintable(german));
    QVERIFY(german.endsWith("a line nobody translates"));
}

QTEST_MAIN(WindowStatusTest)
#include "window_status_test.moc"
