// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_rows.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSpacerItem>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Top and bottom (exclusive) in the contents' coordinates.
using Band = std::pair<int, int>;

// The rows of every card, in order; overlapping widgets make one row.
std::vector<Band> rows_of(const QWidget &contents)
{
    // Every band is measured from the top of the contents, so rows of different cards compare
    // directly with each other and with scroll positions.
    std::vector<Band> all;
    for (QWidget *card : contents.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (card->isHidden())
            continue;
        std::vector<Band> rows;
        for (QWidget *shown : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (shown->isHidden())
                continue;
            const int top = shown->mapTo(&contents, QPoint(0, 0)).y();
            rows.emplace_back(top, top + shown->height());
        }
        // A card with no visible direct child widget still counts, as one row of its full height.
        if (rows.empty()) {
            all.emplace_back(card->y(), card->y() + card->height());
            continue;
        }
        // Sorted by top, a row can only overlap the last merged one, so one pass is enough. Rows
        // 0-20, 5-30 and 30-50 become 0-30 and 30-50: rows that merely touch stay apart.
        std::sort(rows.begin(), rows.end());
        std::vector<Band> merged{rows.front()};
        for (const Band &row : rows) {
            if (row.first < merged.back().second)
                merged.back().second = std::max(merged.back().second, row.second);
            else
                merged.push_back(row);
        }
        merged.front().first = std::min(merged.front().first, card->y());
        merged.back().second = std::max(merged.back().second, card->y() + card->height());
        all.insert(all.end(), merged.begin(), merged.end());
    }
    return all;
}

// The row an edge at this position would cut, if any.
const Band *cut_by(const std::vector<Band> &rows, int edge)
{
    for (const Band &row : rows) {
        // Both comparisons are strict: a row from 40 to 70 is cut at 41 to 69, while an edge at 40
        // or 70 leaves it whole.
        if (row.first < edge && edge < row.second)
            return &row;
    }
    return nullptr;
}

} // namespace

WholeRows::WholeRows(QScrollArea &area, QBoxLayout &layout)
    : QObject(&area)
    , scrollArea(area)
    , column(layout)
    , leftover(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
{
    // The layout owns the spacer once it is inserted; leftover is kept only to resize it and read
    // its height.
    column.insertSpacerItem(column.indexOf(&area) + 1, leftover);
    area.installEventFilter(this);
    // Only contents already set on the area get the filter, so the widget must be in place before
    // this object is built.
    if (area.widget())
        area.widget()->installEventFilter(this);
    // The wheel moves the settings a row at a time.
    area.viewport()->installEventFilter(this);
}

bool WholeRows::wheel(const QWheelEvent &event)
{
    QWidget *contents = scrollArea.widget();
    QScrollBar *scroll = scrollArea.verticalScrollBar();
    const int delta = event.angleDelta().y();
    // False lets the event take its usual course, as for a purely sideways turn.
    if (!contents || delta == 0 || scroll->maximum() == scroll->minimum())
        return false;
    // The next row's top going down, the last one above going up.
    const int value = scroll->value();
    // Starts at the far end, so with no further row the scroll goes all the way. From 50 with tops
    // at 0, 40 and 90, down gives 90 and up gives 40.
    int target = delta < 0 ? scroll->maximum() : scroll->minimum();
    for (const Band &row : rows_of(*contents)) {
        if (delta < 0 && row.first > value)
            target = std::min(target, row.first);
        else if (delta > 0 && row.first < value)
            target = std::max(target, row.first);
    }
    scroll->setValue(std::clamp(target, scroll->minimum(), scroll->maximum()));
    return true;
}

bool WholeRows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == scrollArea.viewport())
        return wheel(static_cast<const QWheelEvent &>(*event));
    // Once the layouts are done: the area, the gap below it and the widgets
    // in it are placed one after the other.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && !snapPending) {
        // A burst of events queues one snap. The flag drops before snap runs, so layout changes
        // snap makes can queue another.
        snapPending = true;
        QMetaObject::invokeMethod(this, [this] {
            snapPending = false;
            snap();
        }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void WholeRows::snap()
{
    QWidget *contents = scrollArea.widget();
    if (!contents || !contents->layout())
        return;
    QLayout &contentsLayout = *contents->layout();
    // The hint includes the bottom margin snap widened earlier; taking endRoom off gives the
    // contents' own height.
    const int needed = contents->minimumSizeHint().height() - endRoom;
    // Viewport and gap together are the height to share out, however the last snap split it: 380
    // and 20 give 400 again.
    const int room = scrollArea.viewport()->height() + leftover->geometry().height();

    int height = room;
    int end = 0;
    if (room < needed) {
        const std::vector<Band> rows = rows_of(*contents);
        // Each pass moves the edge up to the top of the row it cuts, so the loop ends. With room
        // 400 and a row from 380 to 420, height becomes 380 and the gap 20.
        while (const Band *cut = cut_by(rows, height))
            height = cut->first;
        // Taller rows than the area shows: they are cut whatever it does.
        if (height <= 0)
            height = room;
        // Scrolled to the end, the top edge lies at needed - height. With 1000 and 380 that is
        // 620; a row from 600 to 640 needs 20 more at the end to pass out of view.
        if (const Band *cut = cut_by(rows, needed - height))
            end = cut->second - (needed - height);
    }

    // Writing only on a difference lets the snaps settle, since a new margin brings another layout
    // request.
    if (endRoom != end) {
        QMargins margins = contentsLayout.contentsMargins();
        margins.setBottom(margins.bottom() - endRoom + end);
        endRoom = end;
        contentsLayout.setContentsMargins(margins);
    }
    if (leftover->sizeHint().height() != room - height) {
        leftover->changeSize(0, room - height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column.invalidate();
    }
}
