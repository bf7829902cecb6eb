// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

// The local file a drag carries, when it carries exactly one; empty otherwise.
QString dropped_file(const QMimeData *mime);

// Takes a file dropped anywhere on a window, its text fields included, and
// hands its path on. The text fields would otherwise insert the file's URL
// as text; drags of plain text still reach them. While the target field is
// disabled, file drags are refused.
class PictureDrop : public QObject {
public:
    using Take = std::function<void(const QString &path)>;

    PictureDrop(QWidget &window, const QWidget &targetField, Take take);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QWidget &target;
    Take onDrop;
};
