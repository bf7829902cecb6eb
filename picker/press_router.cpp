// SPDX-License-Identifier: GPL-3.0-or-later
#include "picker/press_router.h"

#include <QEvent>
#include <QMouseEvent>

PressRouter::PressRouter(QObject *watched, Handler handler)
    : QObject(watched)
    , onPress(std::move(handler))
{
    watched->installEventFilter(this);
}

bool PressRouter::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double-click arrives as a double-click event;
    // it is a press like the first.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    onPress(static_cast<QMouseEvent *>(event));
    return true;
}
