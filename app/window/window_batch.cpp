// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_batch.h"

#include <QFileInfo>
#include <QMetaObject>

// Hands out a list of files one at a time: advance queues the next signal for a file, and
// file_written or file_refused counts its outcome and advances again. The run ends in finish,
// which reports the totals through done, whether the list ran out, cancel was called or a new
// start replaced it.
WindowBatch::WindowBatch(QObject *parent)
    : QObject(parent)
{
}

void WindowBatch::start(const QStringList &paths)
{
    if (active())
        finish(true);
    if (paths.isEmpty())
        return;
    files = paths;
    ++runs;
    current = -1;
    written = 0;
    refusals.clear();
    advance();
}

void WindowBatch::file_written()
{
    if (!active())
        return;
    ++written;
    advance();
}

void WindowBatch::file_refused(const QString &reason)
{
    if (!active())
        return;
    refusals << QFileInfo(file()).fileName() + QStringLiteral(": ") + reason;
    advance();
}

void WindowBatch::cancel()
{
    if (active())
        finish(true);
}

void WindowBatch::advance()
{
    if (++current >= files.size()) {
        finish(false);
        return;
    }
    // From the event loop, so that files refused at once one after another
    // do not nest their calls.
    QMetaObject::invokeMethod(
        this,
        [this, run = runs, file = current] {
            // A call left queued by an earlier run or an already answered file no longer matches,
            // and emits nothing.
            if (run == runs && file == current && active())
                emit next(files.at(current), current + 1, files.size());
        },
        Qt::QueuedConnection);
}

void WindowBatch::finish(bool cancelled)
{
    const int total = files.size();
    files.clear();
    current = -1;
    emit done(written, total, refusals, cancelled);
}
