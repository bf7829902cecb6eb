// SPDX-License-Identifier: GPL-3.0-or-later
// The window's resident memory around a video's run: before Convert, at
// its highest during the run, and once the run ended and the window is idle
// again, on Qt's offscreen platform.
//
//   vemora-window-memory VIDEO
//
// bench/window_memory.sh makes a 3 s 4K clip and runs it.
#include "window/main_window.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

long long resident_mib()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: vemora-window-memory VIDEO\n");
        return 2;
    }
    MyMainWindow window;
    window.show();
    window.open_picture(QString::fromLocal8Bit(argv[1]));
    if (!QTest::qWaitFor([&window] { return window.shown_frame() == 0; }, 120'000)) {
        std::fprintf(stderr, "the video was not shown\n");
        return 1;
    }
    QTest::qWait(500);
    const long long before = resident_mib();
    long long peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = std::max(peak, resident_mib()); });
    sampler.start(20);
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    window.findChild<QPushButton *>("btn_convert")->click();
    if (!window.is_converting() || !ended.wait(600'000)) {
        std::fprintf(stderr, "the run did not start or end\n");
        return 1;
    }
    sampler.stop();
    QTest::qWait(500);
    const long long after = resident_mib();
    std::printf("resident MiB: before %lld, peak %lld, after %lld (after - before: %lld)\n", before, peak, after,
                after - before);
    return 0;
}
