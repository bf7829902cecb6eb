// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QMouseEvent;

// Hands every mouse press on a widget, whichever button, to a handler in
// place of the widget's own press handling; both presses of a double-click count.
class PressRouter : public QObject {
public:
    using Handler = std::function<void(QMouseEvent *)>;

    PressRouter(QObject *watched, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler onPress;
};
