// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_line.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

class SteadyLine : public QObject {
public:
    explicit SteadyLine(QLabel &label)
        : QObject(&label)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *label = static_cast<QLabel *>(watched);
        const QString text = label->text();
        // Newlines would break the one line; the tooltip keeps them.
        const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const QString shown = label->fontMetrics().elidedText(line, Qt::ElideRight, area.width());
        const bool whole = shown == text;
        const QString tip = whole ? QString() : text;
        if (label->toolTip() != tip)
            label->setToolTip(tip);
        // A text that fits is the label's to paint, selection and all.
        if (whole)
            return false;
        QPainter painter(label);
        label->style()->drawItemText(&painter, area, static_cast<int>(QStyle::visualAlignment(label->layoutDirection(), label->alignment())),
                                     label->palette(), label->isEnabled(), shown, label->foregroundRole());
        return true;
    }
};

} // namespace

void keep_status_line_steady(QLabel &label)
{
    label.setWordWrap(false);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // However long the text, it asks for no width and one line's height.
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label.setFixedHeight(std::max(label.minimumHeight(), label.fontMetrics().height() + 2 * label.margin() + 4));
    label.installEventFilter(new SteadyLine(label));
}
