// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

// Turns a drag into the path of one existing local file and hands that path on; a folder, several
// files or plain text give an empty path and go on to the widget underneath. The constructor
// filters the window and those text fields that exist by then. Each drag stage repeats the same
// test, but only the drop itself calls the callback.
QString dropped_file(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return {};
    const QString path = mime->urls().front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

PictureDrop::PictureDrop(QWidget &window, const QWidget &targetField, Take take)
    : QObject(&window)
    , target(targetField)
    , onDrop(std::move(take))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Text fields take drops on their viewport, before the window sees them.
    for (QTextEdit *field : window.findChildren<QTextEdit *>())
        field->viewport()->installEventFilter(this);
}

bool PictureDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Enter and move events derive from QDropEvent, so one cast serves all three.
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = dropped_file(drop->mimeData());
    if (path.isEmpty())
        return QObject::eventFilter(watched, event);
    // Returning true here also keeps a text field from inserting the URL.
    if (!target.isEnabled()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        onDrop(path);
    return true;
}
