// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <vector>

class QRadioButton;
class QTextEdit;

// The form's settings as they stand: the text of each field and which radios are checked.
struct FormSnapshot {
    QStringList texts;
    std::vector<bool> checked;
    bool operator==(const FormSnapshot &other) const { return texts == other.texts && checked == other.checked; }
    bool operator!=(const FormSnapshot &other) const { return !(*this == other); }
};

// The window's undo history over the form's fields and radios. A step is
// whatever changed since the last one: a field's edit when the field is
// left or Return is pressed (the fields' own undo is off, so Ctrl+Z in a
// field undoes the window's last step), a radio switched, and each change
// the window makes itself (a centre chosen, a picture opened). Undo and
// redo set the fields and radios back, and take no step of their own.
class WindowHistory : public QObject {
    Q_OBJECT

public:
    // fields: the first is the image field, whose change counts as a picture opened.
    WindowHistory(std::vector<QTextEdit *> fields, std::vector<QRadioButton *> radios, QObject *parent = nullptr);

    QUndoStack &stack() { return steps; }
    // Whether the settings changed since the last step (a field being edited).
    bool has_pending() const { return !applying && !paused && snapshot() != recorded; }

public slots:
    // Takes what changed since the last step as one step.
    void record();
    // As record, but a change that follows a picture opened (the defaults it
    // filled) joins the step that opened it.
    void record_with_picture();
    // Both first take a field's edit still in progress as a step.
    void undo();
    void redo();
    // The settings as they stand, and setting them so again without a step.
    FormSnapshot current() const { return snapshot(); }
    void restore(const FormSnapshot &state);
    // Takes no steps until rebase: the changes meanwhile are no one's to undo.
    void pause();
    // Takes the settings as they stand as the start of the next step.
    void rebase();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Step;
    FormSnapshot snapshot() const;
    void apply(const FormSnapshot &state);
    void take(bool withPicture);

    const std::vector<QTextEdit *> fields;
    const std::vector<QRadioButton *> radios;
    QUndoStack steps;
    Step *lastStep = nullptr; // owned by steps
    FormSnapshot recorded; // the state the last step left, or the start
    bool applying = false;
    bool paused = false;
};
