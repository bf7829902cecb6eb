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
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    onPress(static_cast<QMouseEvent *>(event));
    return true;
}
