// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_shortcuts.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace {

// The tab widget whose page this is, if it is one.
QTabWidget *tabs_of(QWidget &page)
{
    // The direct parent of a page is the tab widget's inner stack, so the search climbs. The
    // nearest tab widget decides: for a control deeper inside one of its pages, indexOf gives -1
    // and the answer is null.
    for (QWidget *up = page.parentWidget(); up; up = up->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(up))
            return tabs->indexOf(&page) >= 0 ? tabs : nullptr;
    return nullptr;
}

// The tooltip this part last gave a control, to tell it from one said anew since.
const char *const kNamedTip = "vemoraNamedTip";

QString key_text(const char *key)
{
    return QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText);
}

} // namespace

// The order of a row's keys matters: all of them trigger the control, but name_keys() shows only
// the first, so "+" appears for btn_zoom_in while "=" and "Ctrl++" work unnamed.
const std::vector<ShortcutRow> &shortcut_rows()
{
    static const std::vector<ShortcutRow> rows{
        {"btn_browse", {"Ctrl+O"}},
        {"btn_convert", {"Ctrl+Return", "Ctrl+Enter"}},
        {"btn_cancel", {"Escape"}},
        {"btn_undo", {"Ctrl+Z"}},
        {"btn_redo", {"Ctrl+Shift+Z"}},
        {"btn_zoom_in", {"+", "=", "Ctrl++"}},
        {"btn_zoom_out", {"-", "Ctrl+-"}},
        {"btn_zoom_fit", {"Ctrl+0"}},
        {"btn_zoom_actual", {"Ctrl+1"}},
        {"btn_play", {"Space"}},
        {"tab_help", {"F1"}},
    };
    return rows;
}

// Controls are looked up once, here, so they must already exist under the window; a row whose
// control is not found gets no shortcut.
WindowShortcuts::WindowShortcuts(QWidget &shortcutWindow)
    : QObject(&shortcutWindow)
    , window(shortcutWindow)
{
    for (const ShortcutRow &row : shortcut_rows()) {
        auto *control = window.findChild<QWidget *>(QString::fromLatin1(row.control));
        if (!control)
            continue;
        for (const char *key : row.keys) {
            auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), &window);
            shortcut->setContext(Qt::WindowShortcut);
            // With the control as context, the connection ends when the control is destroyed, so
            // the captured pointer is not used after that.
            connect(shortcut, &QShortcut::activated, control, [control] {
                if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                    // click() itself ignores a disabled button but not a hidden one, hence the
                    // visibility test. A button on a tab page that is not current counts as hidden
                    // too.
                    if (button->isEnabled() && button->isVisible())
                        button->click();
                } else if (QTabWidget *tabs = tabs_of(*control)) {
                    tabs->setCurrentWidget(control);
                }
            });
        }
    }
}

// Run again after captions or tooltips change, since the texts are built from what the widgets say
// at that moment.
void WindowShortcuts::name_keys()
{
    for (const ShortcutRow &row : shortcut_rows()) {
        auto *control = window.findChild<QWidget *>(QString::fromLatin1(row.control));
        if (!control)
            continue;
        const QString keys = key_text(row.keys.front());
        if (QTabWidget *tabs = tabs_of(*control)) {
            const int index = tabs->indexOf(control);
            tabs->setTabToolTip(index, tabs->tabText(index).remove(QLatin1Char('&')) + QStringLiteral(" (") + keys
                                           + QLatin1Char(')'));
            continue;
        }
        // A control without a tooltip of its own is named by its caption,
        // in the language said last.
        QString tip = control->toolTip();
        // A tip equal to the stored one came from an earlier call and already ends in the keys;
        // starting over from the button's caption keeps "(Ctrl+O)" from being added twice.
        if (tip.isEmpty() || tip == control->property(kNamedTip).toString())
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                tip = button->text().remove(QLatin1Char('&'));
        tip += QStringLiteral(" (") + keys + QLatin1Char(')');
        control->setToolTip(tip);
        control->setProperty(kNamedTip, tip);
    }
}
