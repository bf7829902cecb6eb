// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_history.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QTextEdit>
#include <QUndoCommand>

#include <utility>

// One step: the settings before and after it.
class WindowHistory::Step : public QUndoCommand {
public:
    Step(WindowHistory &owner, FormSnapshot before, FormSnapshot after)
        : history(owner)
        , older(std::move(before))
        , newer(std::move(after))
    {
    }

    void undo() override { history.apply(older); }
    void redo() override
    {
        // Pushed once it has happened: only a redo after an undo sets it again.
        if (done)
            history.apply(newer);
        done = true;
    }
    bool opened_picture_now(const FormSnapshot &now) const
    {
        return older.texts.value(0) != newer.texts.value(0) && newer.texts.value(0) == now.texts.value(0);
    }
    void extend_to(const FormSnapshot &now) { newer = now; }

private:
    WindowHistory &history;
    FormSnapshot older;
    FormSnapshot newer;
    bool done = false;
};

WindowHistory::WindowHistory(std::vector<QTextEdit *> formFields, std::vector<QRadioButton *> formRadios,
                             QObject *parent)
    : QObject(parent)
    , fields(std::move(formFields))
    , radios(std::move(formRadios))
{
    for (QTextEdit *field : fields) {
        field->setUndoRedoEnabled(false);
        field->installEventFilter(this);
    }
    for (QRadioButton *radio : radios) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                record();
        });
    }
    recorded = snapshot();
}

FormSnapshot WindowHistory::snapshot() const
{
    FormSnapshot state;
    for (const QTextEdit *field : fields)
        state.texts << field->toPlainText();
    for (const QRadioButton *radio : radios)
        state.checked.push_back(radio->isChecked());
    return state;
}

void WindowHistory::record()
{
    take(false);
}

void WindowHistory::record_with_picture()
{
    take(true);
}

void WindowHistory::take(bool withPicture)
{
    if (applying || paused)
        return;
    const FormSnapshot now = snapshot();
    if (now == recorded)
        return;
    // The last step pushed is still the one on top unless something was undone since.
    const bool onTop = lastStep && steps.count() > 0 && steps.index() == steps.count()
                       && steps.command(steps.count() - 1) == lastStep;
    if (withPicture && onTop && lastStep->opened_picture_now(now)) {
        lastStep->extend_to(now);
        recorded = now;
        return;
    }
    const FormSnapshot before = std::exchange(recorded, now);
    lastStep = new Step(*this, before, now);
    steps.push(lastStep);
}

void WindowHistory::apply(const FormSnapshot &state)
{
    applying = true;
    // The radios first: a growth switch suits the increment, which the
    // fields then set as the step had it.
    for (std::size_t i = 0; i < radios.size() && i < state.checked.size(); ++i) {
        if (state.checked[i] && !radios[i]->isChecked())
            radios[i]->setChecked(true);
    }
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(state.texts.size()); ++i) {
        const QString &text = state.texts[static_cast<int>(i)];
        if (fields[i]->toPlainText() != text)
            fields[i]->setPlainText(text);
    }
    recorded = state;
    applying = false;
}

void WindowHistory::restore(const FormSnapshot &state)
{
    const FormSnapshot last = recorded;
    apply(state);
    // Only undo and redo move what the last step left.
    recorded = last;
}

void WindowHistory::pause()
{
    record();
    paused = true;
}

void WindowHistory::rebase()
{
    paused = false;
    recorded = snapshot();
}

void WindowHistory::undo()
{
    record();
    steps.undo();
}

void WindowHistory::redo()
{
    record();
    steps.redo();
}

bool WindowHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        record();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Left to the window's shortcuts rather than taken by the field.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || QKeySequence(key->key() | key->modifiers()) == QKeySequence(QStringLiteral("Ctrl+Shift+Z")))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
