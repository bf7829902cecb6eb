// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how long the window's event loop goes unanswered while a large
// picture is converted: a 1 ms timer ticks throughout, and the longest gaps
// between its ticks are printed, for the preview's load and for the run,
// and for a cancel in the middle of a run. Not a test: nothing is asserted.
// Usage: event_loop_delay [WIDTH HEIGHT]   (default 12000 x 9000, 108 MP)
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ticks a timer while something runs and keeps the gaps between ticks.
class LoopWatch {
public:
    LoopWatch()
    {
        QObject::connect(&ticker, &QTimer::timeout, [this] { gaps.push_back(sinceTick.restart()); });
    }
    void start()
    {
        gaps.clear();
        sinceTick.start();
        ticker.start(1);
    }
    void report(const char *what)
    {
        ticker.stop();
        std::sort(gaps.begin(), gaps.end());
        const auto at = [this](double share) { return gaps[static_cast<std::size_t>(share * static_cast<double>(gaps.size() - 1))]; };
        std::printf("%-34s ticks %6zu  median %3lld ms  99%% %4lld ms  longest %5lld ms\n", what, gaps.size(),
                    at(0.5), at(0.99), gaps.back());
        std::fflush(stdout);
    }

private:
    QTimer ticker;
    QElapsedTimer sinceTick;
    std::vector<qint64> gaps;
};

void wait_until(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 12000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 9000;
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    std::printf("drawing a %d x %d picture ...\n", width, height);
    std::fflush(stdout);
    vemora::testing::save_picture("large.jpg", vemora::testing::make_photo_like(width, height));

    MyMainWindow window;
    MessageLog log(window);
    window.show();
    LoopWatch watch;
    auto *netBar = window.findChild<QProgressBar *>("progressBar_net_gen");
    auto *tabs = window.findChild<QTabWidget *>("tabs_side");

    // The preview decodes and scales the picture when the field names it.
    watch.start();
    fill_form(window, {"large.jpg", QString::number(width / 2), QString::number(height / 2), "200", "1.01", "1"});
    wait_until([&] { return tabs->currentIndex() == 1; });
    QTimer::singleShot(200, [] {});
    wait_until([] { return true; });
    watch.report("picture loaded for the preview");

    QElapsedTimer runTime;
    watch.start();
    runTime.start();
    window.start_conversion();
    wait_until([&] { return !window.is_converting(); });
    watch.report("whole conversion");
    std::printf("conversion took %lld ms; messages: %s\n", runTime.elapsed(), qPrintable(log.messages.join(" | ")));

    // Cancel once the net is half built: the window answers at once, the
    // worker ends at its next ring.
    watch.start();
    window.start_conversion();
    wait_until([&] { return netBar->value() >= 50 || !window.is_converting(); });
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    window.cancel_conversion();
    const qint64 answered = sinceCancel.elapsed();
    wait_until([&] { return !window.worker_busy(); });
    watch.report("run cancelled half way");
    std::printf("cancel: controls back after %lld ms, worker done after %lld ms\n", answered, sinceCancel.elapsed());
    return 0;
}
