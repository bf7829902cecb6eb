// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A run of several files, converted one after another: it hands out each
// file in turn, counts how each ended, and says when all have, or when the
// rest was cancelled. A refused file is one line, and the rest go on.
class WindowBatch : public QObject {
    Q_OBJECT

public:
    explicit WindowBatch(QObject *parent = nullptr);

    bool active() const { return !files.isEmpty(); }
    // The file under way, counted from 1, and how many there are.
    int number() const { return current + 1; }
    int count() const { return files.size(); }
    const QString &file() const { return files.at(current); }

public slots:
    // Starts converting these files; a run of files under way ends first.
    void start(const QStringList &paths);
    // The file under way was written, or refused for that reason.
    void file_written();
    void file_refused(const QString &reason);
    // Ends the run: the files left are not converted.
    void cancel();

signals:
    // The next file to convert, with its number and the count.
    void next(const QString &path, int number, int count);
    // Every file ended, or the rest was cancelled: how many were written,
    // and a line for each refused file.
    void done(int written, int total, const QStringList &refusals, bool cancelled);

private:
    void advance();
    void finish(bool cancelled);

    QStringList files;
    quint64 runs = 0; // tells a file handed out by an earlier run from this one's
    int current = -1;
    int written = 0;
    QStringList refusals;
};
