// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

// Turns file drags over a window into one callback with local paths. The constructor puts the same
// event filter on the window and on the viewports of the text fields that exist by then. The
// filter calls dropped_files on enter, move and drop alike, and an empty list leaves the event to
// its usual handling.
QStringList dropped_files(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        // A folder or a web address among them: the drop is not one of files.
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

// The window owns this object as its parent; targetField is kept by reference and must outlive it.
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
    // Drag enter and move events derive from QDropEvent, so one cast serves all three types.
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList paths = dropped_files(drop->mimeData());
    if (paths.isEmpty())
        return QObject::eventFilter(watched, event);
    if (!target.isEnabled()) {
        // Returning true here too stops the refused drag before a text field can handle it.
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // Enter and move only accept, which keeps the drop possible; the paths go out once, on the
    // drop itself.
    if (type == QEvent::Drop)
        onDrop(paths);
    return true;
}
