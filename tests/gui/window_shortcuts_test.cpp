// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys, pressed in the shown window: each shortcut works its
// control (open, convert, cancel, undo, redo, zoom, help), the arrows pan
// the preview and Backslash held shows the picture alone; each control's
// tooltip names its key once, in both languages; and the steps the window
// takes itself (a centre chosen, a picture opened with its defaults) undo
// as one.
#include "preview/net_preview.h"
#include "support/picture_factory.h"
#include "window/window_history.h"
#include "window/window_run.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

class WindowShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keys_workTheirControls();
    void zoomAndPanKeys_moveThePreview();
    void tooltips_nameTheKeysOnceInEitherLanguage();
    void windowSteps_undoAsOne();

private:
    QTemporaryDir dir;
    QString picture;
};

namespace {

// The window shown and active, as shortcuts need it.
struct ShownWindow {
    MyMainWindow window;
    ShownWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    bool active() { return QTest::qWaitForWindowActive(&window); }
    void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target ? target : &window, key, modifiers);
    }
};

NetPreview *preview_of(const MyMainWindow &window)
{
    return window.findChild<NetPreview *>("preview");
}

} // namespace

void WindowShortcutsTest::initTestCase()
{
    QVERIFY(dir.isValid());
    picture = dir.filePath("photo.png");
    vemora::testing::save_picture(picture.toStdString(), vemora::testing::make_photo_like(400, 300));
}

void WindowShortcutsTest::keys_workTheirControls()
{
    ShownWindow shown;
    QVERIFY(shown.active());
    MyMainWindow &window = shown.window;
    MessageLog log(window);
    QStringList dialogs;
    window.browse_dialogs().set_picture_dialog([&](const QString &folder) {
        dialogs << folder;
        return QString();
    });
    QTextEdit *x = field(window, "textEdit_select_center_x");

    shown.press(x, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.size(), 1);

    auto *tabs = window.findChild<QTabWidget *>("tabs_side");
    tabs->setCurrentIndex(1);
    shown.press(x, Qt::Key_F1);
    QCOMPARE(tabs->currentWidget()->objectName(), QString("tab_help"));

    // Convert from a field: refused by the first check, as a click is.
    shown.press(x, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(log.messages, QStringList{"Please select image to proceed..!"});

    // Ctrl+Z in a field undoes the window's step, not the field's own typing.
    x->setFocus();
    x->setPlainText("42");
    shown.press(x, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(x->toPlainText(), QString());
    shown.press(x, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(x->toPlainText(), QString("42"));

    // Escape ends a run under way; the run cannot have ended before the
    // event loop hears of it.
    fill_form(window, {picture, "200", "150", "20", "1.5", ""});
    window.output_dir = dir.filePath("out");
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    QVERIFY(window.is_converting());
    shown.press(nullptr, Qt::Key_Escape);
    QVERIFY(!window.is_converting());
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker_busy(), 60'000);
}

void WindowShortcutsTest::zoomAndPanKeys_moveThePreview()
{
    ShownWindow shown;
    QVERIFY(shown.active());
    MyMainWindow &window = shown.window;
    window.open_picture(picture);
    NetPreview *preview = preview_of(window);
    QTRY_VERIFY_WITH_TIMEOUT(preview->has_picture() && preview->isVisible(), 60'000);
    QTextEdit *x = field(window, "textEdit_select_center_x");

    shown.press(x, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(!preview->fits());
    QCOMPARE(preview->zoom(), 1.0);
    shown.press(preview, Qt::Key_Plus);
    QVERIFY(preview->zoom() > 1.0);
    shown.press(preview, Qt::Key_Minus);
    shown.press(preview, Qt::Key_Minus);
    QVERIFY(preview->zoom() < 1.0);
    shown.press(x, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(preview->fits());

    // Arrows pan a zoomed view; the keys go to the preview once it has the focus.
    shown.press(x, Qt::Key_1, Qt::ControlModifier);
    preview->setFocus();
    const QPointF before = preview->view_transform().map(QPointF(0, 0));
    shown.press(preview, Qt::Key_Right);
    QVERIFY(preview->view_transform().map(QPointF(0, 0)).x() < before.x());
    shown.press(preview, Qt::Key_Down);
    QVERIFY(preview->view_transform().map(QPointF(0, 0)).y() < before.y());

    // Backslash held shows the picture alone, as the Before button does.
    QVERIFY(!preview->shows_picture_alone());
    QTest::keyPress(preview, Qt::Key_Backslash);
    QVERIFY(preview->shows_picture_alone());
    QTest::keyRelease(preview, Qt::Key_Backslash);
    QVERIFY(!preview->shows_picture_alone());
    QTest::mouseClick(window.findChild<QPushButton *>("btn_picture_alone"), Qt::LeftButton);
    QVERIFY(preview->shows_picture_alone());
}

void WindowShortcutsTest::tooltips_nameTheKeysOnceInEitherLanguage()
{
    MyMainWindow window;
    const auto tip = [&window](const char *name) { return window.findChild<QWidget *>(name)->toolTip(); };
    QCOMPARE(tip("btn_browse"), QString("Browse (Ctrl+O)"));
    QCOMPARE(tip("btn_zoom_fit"), QString("Show the whole picture (Ctrl+0)"));
    QVERIFY(tip("btn_convert").endsWith("(Ctrl+Return)"));
    QTest::mousePress(window.findChild<QLabel *>("label_lang_german"), Qt::LeftButton);
    QCOMPARE(tip("btn_browse"), QString("Stöbern (Ctrl+O)"));
    QCOMPARE(tip("btn_undo").count("(Ctrl+Z)"), 1);
    QTest::mousePress(window.findChild<QLabel *>("label_lang_eng"), Qt::LeftButton);
    QCOMPARE(tip("btn_browse"), QString("Browse (Ctrl+O)"));
    auto *tabs = window.findChild<QTabWidget *>("tabs_side");
    QCOMPARE(tabs->tabToolTip(0), QString("Help (F1)"));
}

void WindowShortcutsTest::windowSteps_undoAsOne()
{
    MyMainWindow window;
    QTextEdit *x = field(window, "textEdit_select_center_x");
    QTextEdit *detail = field(window, "textEdit_sq_size");
    window.open_picture(picture);
    // The defaults the picture filled come with it, in the same step.
    QTRY_VERIFY_WITH_TIMEOUT(!detail->toPlainText().isEmpty(), 60'000);
    QCOMPARE(x->toPlainText(), QString("200"));
    window.take_centre({10, 20});
    QCOMPARE(window.settings_history().stack().count(), 2);

    auto *undo = window.findChild<QPushButton *>("btn_undo");
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(x->toPlainText(), QString("200"));
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(x->toPlainText().isEmpty());
    QVERIFY(detail->toPlainText().isEmpty());
    QVERIFY(field(window, "textEdit_select_img")->toPlainText().isEmpty());
    QVERIFY(!undo->isEnabled());
}

QTEST_MAIN(WindowShortcutsTest)
#include "window_shortcuts_test.moc"
