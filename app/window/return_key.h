// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

// Return and Enter in a one-line field: the key never reaches the field,
// so it cannot break the line and push the value out of view; the action
// runs instead.
class ReturnKey : public QObject {
public:
    ReturnKey(QObject &field, std::function<void()> action)
        : QObject(&field)
        , onReturn(std::move(action))
    {
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onReturn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onReturn;
};
