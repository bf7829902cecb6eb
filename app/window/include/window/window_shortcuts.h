// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <vector>

class QWidget;

// A control of the window and the keys that work it.
struct ShortcutRow {
    const char *control;           // object name: a button, or a page of a tab widget
    std::vector<const char *> keys; // the first is the one its tooltip names
};

// Every shortcut of the window, one row a control.
const std::vector<ShortcutRow> &shortcut_rows();

// The window's keyboard shortcuts: each key clicks its button while the
// button is enabled and shown (or brings its tab's page forward), from
// anywhere in the window, and the control's tooltip names the key.
class WindowShortcuts : public QObject {
    Q_OBJECT

public:
    explicit WindowShortcuts(QWidget &window);

public slots:
    // Adds the keys to each control's tooltip; called once the tooltips
    // were said in the language shown.
    void name_keys();

private:
    QWidget &window;
};
