// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Runs an action whenever the watched object receives an event of one
// type; the event then goes on as usual.
class EventHook : public QObject {
public:
    EventHook(QObject &watched, QEvent::Type type, std::function<void()> action)
        : QObject(&watched)
        , hooked(type)
        , onEvent(std::move(action))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == hooked)
            onEvent();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type hooked;
    std::function<void()> onEvent;
};
