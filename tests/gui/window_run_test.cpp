// SPDX-License-Identifier: GPL-3.0-or-later
// The run on its own, without the window: what a run says through its
// signals, the window's copy it writes, a refusal, the controls it disables
// while under way, the steps it shows as they start, and that a cancelled
// run says nothing more.
#include "support/picture_factory.h"
#include "run/run_host.h"
#include "window/window_run.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <vector>

// QSignalSpy keeps signal arguments as QVariants, and value<RunStatus>() can take one out again
// only for a declared metatype.
Q_DECLARE_METATYPE(vemora::gui::RunStatus)
Q_DECLARE_METATYPE(vemora::ConversionOutcome)

class WindowRunTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so no test finds another's output in the folders.
    void init();
    void picture_isWrittenWithTheWindowsCopy();
    void unreadablePicture_isRefused();
    void cancelledRun_saysNothingMore();
    void run_holdsItsControlsAndSaysItsStatus();
    void copyThatCannotBeWritten_isRefusedBeforeTheRun();
    void steps_areShownAsTheyStart();
    void secondsLeft_goByThePaceSoFar();

private:
    // Replaced by init(); dropping the old directory object also removes its files.
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

// What a part said, signal by signal.
struct Heard {
    // The connections write through this, so a copied Heard would stay empty while the original
    // went on filling.
    explicit Heard(WindowRun &run)
    {
        QObject::connect(&run, &WindowRun::net_progress, [this](int percent) { net.push_back(percent); });
        QObject::connect(&run, &WindowRun::colour_progress, [this](int percent) { colour.push_back(percent); });
        QObject::connect(&run, &WindowRun::finished,
                         [this](const vemora::ConversionOutcome &outcome) { outcomes.push_back(outcome); });
    }

    std::vector<int> net;
    std::vector<int> colour;
    std::vector<vemora::ConversionOutcome> outcomes;
};

// A file that cannot be opened gives an empty array, the same as an empty file. Two missing files
// would therefore compare equal, so a caller has to check that one side has content.
QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void WindowRunTest::init()
{
    qRegisterMetaType<vemora::gui::RunStatus>();
    qRegisterMetaType<vemora::ConversionOutcome>();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    vemora::testing::save_picture(workDir->filePath("photo.png").toStdString(),
                                  vemora::testing::make_photo_like(90, 60));
    // Two folders let a test with two runs tell from the output path which run wrote it.
    for (const char *folder : {"first", "second"})
        QVERIFY(QDir(workDir->path()).mkdir(folder));
}

namespace {

// The centre (45, 30) is the middle of the 90 x 60 picture that init() saves. The picture's name
// is not checked here, so a test can ask for one that does not exist.
vemora::ConversionRequest request_for(const QTemporaryDir &dir, const char *picture, const char *folder)
{
    vemora::ConversionRequest request;
    request.image_path = dir.filePath(picture).toStdString();
    request.output_dir = dir.filePath(folder).toStdString();
    request.net.center = {45, 30};
    request.net.det_area_size = 10;
    request.net.increment = 1.3;
    return request;
}

} // namespace

void WindowRunTest::picture_isWrittenWithTheWindowsCopy()
{
    const QString copy = workDir->filePath("copy.png");
    WindowRun run(copy.toStdString());
    Heard heard(run);
    run.begin(request_for(*workDir, "photo.png", "first"), false, 0);
    // The run counts as under way as soon as begin returns, before the event loop has turned.
    QVERIFY(run.running());
    QTRY_COMPARE_WITH_TIMEOUT(heard.outcomes.size(), std::size_t(1), 60'000);
    QVERIFY(!run.running());
    const vemora::ConversionOutcome &outcome = heard.outcomes.front();
    QVERIFY(outcome.ok());
    const QString colour = QString::fromStdString(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour));
    QVERIFY(colour.startsWith(workDir->filePath("first")));
    QVERIFY(!bytes_of(colour).isEmpty());
    QCOMPARE(bytes_of(copy), bytes_of(colour));
    // Both bars heard of it, in order, and reached their end.
    for (const std::vector<int> *bar : {&heard.net, &heard.colour}) {
        // An empty list would pass as sorted, and back() on it is undefined, so this check comes
        // first. Repeated percentages are allowed, falling ones are not.
        QVERIFY(!bar->empty());
        QVERIFY(std::is_sorted(bar->begin(), bar->end()));
        QCOMPARE(bar->back(), 100);
    }
}

void WindowRunTest::unreadablePicture_isRefused()
{
    const QString copy = workDir->filePath("copy.png");
    WindowRun run(copy.toStdString());
    Heard heard(run);
    run.begin(request_for(*workDir, "missing.png", "first"), false, 0);
    QTRY_COMPARE_WITH_TIMEOUT(heard.outcomes.size(), std::size_t(1), 60'000);
    QVERIFY(!heard.outcomes.front().ok());
    // A refusal found during the run still arrives through finished, as an outcome that carries
    // its problem.
    QVERIFY(heard.outcomes.front().problem.has_value());
    QVERIFY(!QFile::exists(copy));
}

// Cancelled before the event loop could hear of it: whether the worker had
// ended by then or not, the run says nothing more, and the next one is heard.
void WindowRunTest::cancelledRun_saysNothingMore()
{
    WindowRun run(workDir->filePath("copy.png").toStdString());
    Heard heard(run);
    run.begin(request_for(*workDir, "photo.png", "first"), false, 0);
    // No event is processed between begin and cancel, so a queued answer from the first run cannot
    // have been delivered yet.
    run.cancel();
    QVERIFY(!run.running());
    run.cancel(); // none under way: nothing to do
    run.begin(request_for(*workDir, "photo.png", "second"), false, 0);
    QTRY_COMPARE_WITH_TIMEOUT(heard.outcomes.size(), std::size_t(1), 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(!run.worker_busy(), 60'000);
    // A late answer from the first run could still be queued once the worker is idle. Delivering
    // it here would raise the count to two and fail the next check.
    QCoreApplication::processEvents();
    QCOMPARE(heard.outcomes.size(), std::size_t(1));
    const std::string colour = vemora::output_path_of(heard.outcomes.front().outputs, vemora::OutputKind::Colour);
    // The folder proves that the one outcome heard belongs to the second run.
    QVERIFY(QString::fromStdString(colour).startsWith(workDir->filePath("second")));
}

void WindowRunTest::run_holdsItsControlsAndSaysItsStatus()
{
    using Kind = vemora::gui::RunStatus::Kind;
    WindowRun run(workDir->filePath("copy.png").toStdString());
    QPushButton convert;
    run.guard_while_running({&convert});
    std::vector<Kind> said;
    std::vector<bool> running;
    connect(&run, &WindowRun::status_changed, [&](const vemora::gui::RunStatus &status) { said.push_back(status.kind); });
    connect(&run, &WindowRun::running_changed, [&](bool on) { running.push_back(on); });
    QSignalSpy written(&run, &WindowRun::written);
    QSignalSpy refused(&run, &WindowRun::refused);
    QSignalSpy finished(&run, &WindowRun::finished);

    run.begin(request_for(*workDir, "photo.png", "first"), false, 0);
    QVERIFY(!convert.isEnabled());
    // wait() counts only signals emitted after it is called. It returns false on a timeout, so the
    // test fails instead of hanging.
    QVERIFY(finished.wait(60'000));
    QVERIFY(convert.isEnabled());
    QCOMPARE(written.count(), 1);
    QCOMPARE(refused.count(), 0);
    // The first emission's first argument, taken out of its QVariant.
    const auto status = written.at(0).at(0).value<vemora::gui::RunStatus>();
    QVERIFY(status.kind == Kind::Written);
    QCOMPARE(status.folder, QDir(workDir->filePath("first")).absolutePath());
    QCOMPARE(status.fixed_copy, workDir->filePath("copy.png"));

    // Cancelled: the controls come back at once, and the status says so.
    run.begin(request_for(*workDir, "photo.png", "second"), false, 0);
    run.cancel();
    QVERIFY(convert.isEnabled());
    // Two runs have begun and one was cancelled. The first run's end adds no entry here, since it
    // is told through written instead.
    QVERIFY((said == std::vector<Kind>{Kind::Running, Kind::Running, Kind::Cancelled}));
    QVERIFY((running == std::vector<bool>{true, false, true, false}));

    // A refused run gives the controls back too.
    run.begin(request_for(*workDir, "missing.png", "first"), false, 0);
    QVERIFY(finished.wait(60'000));
    QVERIFY(convert.isEnabled());
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.at(0).at(0).value<vemora::gui::RunStatus>().problem.has_value());
    // Still the first run's one signal: neither the cancelled run nor the refused one added to it.
    QCOMPARE(written.count(), 1);
}

// The copy is written last: one that cannot be written is refused before
// any output is, and no run begins.
void WindowRunTest::copyThatCannotBeWritten_isRefusedBeforeTheRun()
{
    // A plain file stands where the copy's path needs a directory, so blocker/copy.png cannot be
    // created whatever rights the user has.
    QFile blocker(workDir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WindowRun run(workDir->filePath("blocker/copy.png").toStdString());
    QPushButton convert;
    run.guard_while_running({&convert});
    QSignalSpy refused(&run, &WindowRun::refused);
    QSignalSpy status(&run, &WindowRun::status_changed);
    QSignalSpy finished(&run, &WindowRun::finished);
    run.begin(request_for(*workDir, "photo.png", "first"), false, 0);
    // Checked without waiting, as the refusal is given inside begin itself.
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.at(0).at(0).value<vemora::gui::RunStatus>().problem.has_value());
    QVERIFY(!run.running());
    QVERIFY(convert.isEnabled());
    QCOMPARE(status.count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(QDir(workDir->filePath("first")).isEmpty());
}

void WindowRunTest::steps_areShownAsTheyStart()
{
    WindowRun run(workDir->filePath("copy.png").toStdString());
    Heard heard(run);
    // The callback may run on the worker's thread, so each access to seen takes this lock.
    std::mutex seenLock;
    std::vector<vemora::ConversionStep> seen;
    run.set_step_seen([&](vemora::ConversionStep step) {
        const std::lock_guard<std::mutex> lock(seenLock);
        seen.push_back(step);
    });
    // The run keeps the callback it began with, so clearing it right after begin does not silence
    // this run.
    run.begin(request_for(*workDir, "photo.png", "first"), false, 0);
    // Only the runs begun from now on lose it.
    run.set_step_seen(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(heard.outcomes.size(), std::size_t(1), 60'000);
    // The outcome can be heard while the worker is still finishing; once it is idle, no more steps
    // can be added.
    QTRY_VERIFY_WITH_TIMEOUT(!run.worker_busy(), 60'000);
    {
        // The block frees the lock before the next run starts. Held any longer, it would block a
        // callback, and locking it again below on the same thread would be an error.
        const std::lock_guard<std::mutex> lock(seenLock);
        QVERIFY(!seen.empty());
        QVERIFY(seen.front() == vemora::ConversionStep::Decoding);
        seen.clear();
    }
    run.begin(request_for(*workDir, "photo.png", "second"), false, 0);
    QTRY_COMPARE_WITH_TIMEOUT(heard.outcomes.size(), std::size_t(2), 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(!run.worker_busy(), 60'000);
    const std::lock_guard<std::mutex> lock(seenLock);
    QVERIFY(seen.empty());
}

void WindowRunTest::secondsLeft_goByThePaceSoFar()
{
    struct Case {
        long long elapsedMs, done, total, left;
    };
    // 10 of 30 frames in 10 s is 1 s a frame, so 20 s are left. 3 of 4 in 1.5 s leaves half a
    // second, given as 1. With no frame done or no known total there is no pace to go by, so the
    // answer is -1. More frames done than the total gives 0, not a negative time.
    for (const Case &c : {Case{10'000, 10, 30, 20}, Case{1'500, 3, 4, 1}, Case{900, 20, 20, 0}, Case{5'000, 0, 30, -1},
                          Case{5'000, 10, 0, -1}, Case{5'000, 40, 30, 0}}) {
        QCOMPARE(seconds_left(c.elapsedMs, c.done, c.total), c.left);
    }
    const auto text = [](long long done, long long total, long long seconds) {
        return vemora::gui::status_text(vemora::gui::video_running_status(done, total, seconds));
    };
    QCOMPARE(text(191, 795, 12), QString("Converting … frame 191 of 795, 0:12 left"));
    // 3725 s is 62 minutes and 5 seconds: minutes are not folded into hours, and seconds keep two
    // digits.
    QCOMPARE(text(5, 900, 3725), QString("Converting … frame 5 of 900, 62:05 left"));
    // A total of 0 drops the "of" part, and -1 seconds drops the time left.
    QCOMPARE(text(5, 0, -1), QString("Converting … frame 5"));
}

QTEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
