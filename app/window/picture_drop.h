// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// The local files a drag carries, when it carries files only; empty otherwise.
QStringList dropped_files(const QMimeData *mime);

// Takes the files dropped anywhere on a window, its text fields included,
// and hands their paths on. The text fields would otherwise insert the file's URL
// as text; drags of plain text still reach them. While the target field is
// disabled, file drags are refused.
class PictureDrop : public QObject {
public:
    using Take = std::function<void(const QStringList &paths)>;

    PictureDrop(QWidget &window, const QWidget &targetField, Take take);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QWidget &target;
    Take onDrop;
};
