// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QBoxLayout;
class QScrollArea;
class QSpacerItem;
class QWheelEvent;

// Keeps the rows of a scroll area's cards whole at its edges. Where the
// settings need scrolling, the area ends just above the first row it would
// cut, the height left over going to a gap below it, so the area opens on
// whole rows; and its contents get room at their end so that, scrolled to
// the end, the top edge falls between rows too. A row is the widgets a card
// shows side by side; a card's own margins count with its first and last
// rows, so the cards are cut only between rows. The area must lie in the
// given box layout. The wheel scrolls it a row at a time.
class WholeRows : public QObject {
public:
    WholeRows(QScrollArea &area, QBoxLayout &column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void snap();
    // Scrolls to the next row's top in the wheel's direction; false when there is nothing to scroll.
    bool wheel(const QWheelEvent &event);

    QScrollArea &scrollArea;
    QBoxLayout &column;
    QSpacerItem *leftover;
    int endRoom = 0;
    bool snapPending = false;
};
