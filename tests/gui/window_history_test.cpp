// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on its own, over fields and radios of its own: a field's
// edit is one step once the field is left, a switch of radio is one, the
// defaults a picture filled join the step that opened it, undo and redo set
// everything back and take no step themselves, and the fields' own undo is
// off so that Ctrl+Z is the window's.
#include "window/window_history.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <memory>

namespace {

struct Form {
    QWidget owner;
    QTextEdit image{&owner}, x{&owner}, y{&owner};
    QRadioButton linear{&owner}, exponential{&owner};
    QButtonGroup group;
    std::unique_ptr<WindowHistory> history;

    Form()
    {
        group.addButton(&linear);
        group.addButton(&exponential);
        exponential.setChecked(true);
        history = std::make_unique<WindowHistory>(std::vector<QTextEdit *>{&image, &x, &y},
                                                  std::vector<QRadioButton *>{&linear, &exponential});
    }
    QStringList texts() const { return {image.toPlainText(), x.toPlainText(), y.toPlainText()}; }
};

} // namespace

class WindowHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void edits_undoAndRedoStepByStep();
    void pictureDefaults_joinTheStepThatOpenedIt();
    void editInProgress_isUndoneFirst();
};

void WindowHistoryTest::edits_undoAndRedoStepByStep()
{
    Form form;
    QVERIFY(!form.x.isUndoRedoEnabled());
    form.x.setPlainText("10");
    form.x.setPlainText("12"); // typed on: still one edit until the field is left
    QFocusEvent leftX(QEvent::FocusOut);
    QCoreApplication::sendEvent(&form.x, &leftX);
    form.y.setPlainText("20");
    QFocusEvent leftY(QEvent::FocusOut);
    QCoreApplication::sendEvent(&form.y, &leftY);
    form.linear.setChecked(true);
    QCOMPARE(form.history->stack().count(), 3);

    form.history->undo();
    QVERIFY(form.exponential.isChecked());
    form.history->undo();
    QCOMPARE(form.texts(), (QStringList{"", "12", ""}));
    form.history->undo();
    QCOMPARE(form.texts(), (QStringList{"", "", ""}));
    QVERIFY(!form.history->stack().canUndo());
    // Setting the fields back took no step of its own.
    QCOMPARE(form.history->stack().count(), 3);

    form.history->redo();
    form.history->redo();
    form.history->redo();
    QCOMPARE(form.texts(), (QStringList{"", "12", "20"}));
    QVERIFY(form.linear.isChecked());

    // A step after an undo drops what was undone.
    form.history->undo();
    form.x.setPlainText("99");
    form.history->record();
    QVERIFY(!form.history->stack().canRedo());
    QCOMPARE(form.history->stack().count(), 3);
}

void WindowHistoryTest::pictureDefaults_joinTheStepThatOpenedIt()
{
    Form form;
    form.x.setPlainText("5");
    form.history->record();
    form.image.setPlainText("/pictures/a.png");
    form.history->record();
    form.x.setPlainText("300"); // the picture's defaults, once it loaded
    form.y.setPlainText("200");
    form.history->record_with_picture();
    QCOMPARE(form.history->stack().count(), 2);
    form.history->undo();
    QCOMPARE(form.texts(), (QStringList{"", "5", ""}));

    // Defaults that come after another step are a step of their own.
    form.history->redo();
    form.x.setPlainText("6");
    form.history->record();
    form.y.setPlainText("7");
    form.history->record_with_picture();
    QCOMPARE(form.history->stack().count(), 4);
}

void WindowHistoryTest::editInProgress_isUndoneFirst()
{
    Form form;
    form.x.setPlainText("1");
    form.history->record();
    form.x.setPlainText("123"); // still in the field
    QVERIFY(form.history->has_pending());
    form.history->undo();
    QCOMPARE(form.x.toPlainText(), QString("1"));
    form.history->redo();
    QCOMPARE(form.x.toPlainText(), QString("123"));
}

QTEST_MAIN(WindowHistoryTest)
#include "window_history_test.moc"
