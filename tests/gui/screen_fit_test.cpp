// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the centre picker on the screen the test runs on: CTest
// runs this program on virtual displays of several sizes, a window manager
// drawing real frames. Where the screen holds the window at 1100 x 1080
// with its frame, it opens at exactly that; elsewhere it lies wholly on the
// screen, title bar included, with the run's controls in view. Either way
// it can be made larger, and settings that scroll show only whole rows.
#include "preview/net_preview.h"
#include "window/window_entry.h"
#include "picker/otherClass.h"
#include "picker/window_placement.h"
#include "window_test_support.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWindow>

#include <cmath>

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void window_takesItsSizeOrFitsTheScreen();
    void runControls_stayInViewWithoutScrolling_data();
    void runControls_stayInViewWithoutScrolling();
    void settings_scrollIntoView();
    void settings_everyControlReachable();
    void settings_scrollByWholeRows();
    void settings_showWholeRows_data();
    void settings_showWholeRows();
    void window_maximisesAndThePreviewTakesTheRoom();
    void picker_liesOnTheScreenWithAnExactMapping();
};

namespace {

const QSize kWindowSize(1100, 1080);

QRect available_area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Waits until the window manager has framed the window; false when none does.
bool wait_for_frame(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    return QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); });
}

// The container as the program shows it, settled after its real frame is known.
struct ShownContainer {
    ShownContainer()
    {
        mainWindow = new MyMainWindow;
        set_up_container(container, mainWindow);
        container.show();
    }
    QStackedWidget container;
    MyMainWindow *mainWindow = nullptr;
};

// The settings the area shows only in part; a card's widgets are its rows.
QStringList cut_settings(const QScrollArea &settings)
{
    QStringList cut;
    for (QWidget *card : settings.widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QWidget *setting : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRegion shown = setting->visibleRegion();
            if (setting->isVisible() && !shown.isEmpty() && shown != QRegion(setting->rect()))
                cut << setting->objectName();
        }
    }
    return cut;
}

bool fits_with_frame(const QWidget &window)
{
    return fits_in(kWindowSize, window.windowHandle()->frameMargins(), available_area());
}

} // namespace

void ScreenFitTest::window_takesItsSizeOrFitsTheScreen()
{
    ShownContainer shown;
    QWidget &window = shown.container;
    QVERIFY(wait_for_frame(window));
    if (fits_with_frame(window)) {
        QTRY_COMPARE(window.size(), kWindowSize);
    } else {
        QTRY_VERIFY2(available_area().contains(window.frameGeometry()),
                     qPrintable(QString("frame %1,%2 %3x%4")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
        // As large as the screen allows.
        QVERIFY(window.minimumSize().width() < kWindowSize.width());
        QVERIFY(window.minimumSize().height() < window.height() || window.height() == kWindowSize.height());
    }
    QVERIFY(available_area().contains(window.frameGeometry()));
    // The user may enlarge or maximise it beyond its opening size.
    QVERIFY(window.maximumSize().width() > kWindowSize.width() && window.maximumSize().height() > kWindowSize.height());
    QCOMPARE(window.windowTitle(), QString("Vemora"));
}

void ScreenFitTest::runControls_stayInViewWithoutScrolling_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"btn_convert", "btn_cancel", "progressBar_net_gen", "progressBar_color_appl",
                             "label_status", "btn_open_folder"})
        QTest::newRow(name) << QString(name);
}

void ScreenFitTest::runControls_stayInViewWithoutScrolling()
{
    QFETCH(QString, name);
    ShownContainer shown;
    QVERIFY(wait_for_frame(shown.container));
    QTRY_VERIFY(available_area().contains(shown.container.frameGeometry()));
    auto *control = shown.mainWindow->findChild<QWidget *>(name);
    auto *settings = shown.mainWindow->findChild<QScrollArea *>("scroll_settings");
    QVERIFY(control->isVisible());
    QVERIFY2(!settings->isAncestorOf(control), "the run's controls must not scroll away");
    // Wholly inside the window, and no parent clips any of it.
    const QRect inWindow(control->mapTo(&shown.container, QPoint(0, 0)), control->size());
    QVERIFY(shown.container.rect().contains(inWindow));
    QCOMPARE(control->visibleRegion(), QRegion(control->rect()));
}

void ScreenFitTest::settings_scrollIntoView()
{
    ShownContainer shown;
    QVERIFY(wait_for_frame(shown.container));
    QTRY_VERIFY(available_area().contains(shown.container.frameGeometry()));
    auto *settings = shown.mainWindow->findChild<QScrollArea *>("scroll_settings");
    // Scrolled to its end, the last setting shows; back at the start, the first.
    QScrollBar *scroll = settings->verticalScrollBar();
    const std::pair<int, const char *> ends[] = {{scroll->maximum(), "checkBox_show_result"},
                                                 {scroll->minimum(), "textEdit_select_img"}};
    for (const auto &[position, name] : ends) {
        scroll->setValue(position);
        auto *setting = shown.mainWindow->findChild<QWidget *>(name);
        QTRY_COMPARE(setting->visibleRegion(), QRegion(setting->rect()));
    }
}

// Whatever the screen and its scale, each setting shows whole once the
// settings are scrolled to it, sideways too.
void ScreenFitTest::settings_everyControlReachable()
{
    ShownContainer shown;
    QVERIFY(wait_for_frame(shown.container));
    QTRY_VERIFY(available_area().contains(shown.container.frameGeometry()));
    auto *settings = shown.mainWindow->findChild<QScrollArea *>("scroll_settings");
    for (QWidget *card : settings->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QWidget *setting : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Wider than the area (a caption across its card): each part of it is reached in turn.
            if (!setting->isVisibleTo(settings) || setting->width() > settings->viewport()->width())
                continue;
            // Scrolled as far as it takes to bring the setting in, as a user would.
            const QRect place(setting->mapTo(settings->widget(), QPoint(0, 0)), setting->size());
            QWidget *view = settings->viewport();
            for (QScrollBar *bar : {settings->verticalScrollBar(), settings->horizontalScrollBar()}) {
                const bool vertical = bar == settings->verticalScrollBar();
                const int start = vertical ? place.top() : place.left();
                const int end = vertical ? place.bottom() + 1 : place.right() + 1;
                const int room = vertical ? view->height() : view->width();
                if (start < bar->value())
                    bar->setValue(start);
                else if (end > bar->value() + room)
                    bar->setValue(end - room);
            }
            QTRY_VERIFY2(view->rect().contains(QRect(setting->mapTo(view, QPoint(0, 0)), setting->size())),
                         qPrintable(setting->objectName()));
        }
    }
}

// Scrolled by the wheel, the settings move a row at a time: the top edge
// never cuts a row on the way down and back.
void ScreenFitTest::settings_scrollByWholeRows()
{
    ShownContainer shown;
    QVERIFY(wait_for_frame(shown.container));
    QTRY_VERIFY(available_area().contains(shown.container.frameGeometry()));
    auto *settings = shown.mainWindow->findChild<QScrollArea *>("scroll_settings");
    QScrollBar *scroll = settings->verticalScrollBar();
    if (scroll->maximum() == 0)
        QSKIP("the settings need no scrolling on this screen");
    const auto cut_at_top = [settings, scroll] {
        QStringList cut;
        for (QWidget *card : settings->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            for (QWidget *setting : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const int top = setting->mapTo(settings->widget(), QPoint(0, 0)).y();
                if (setting->isVisible() && top < scroll->value() && scroll->value() < top + setting->height())
                    cut << setting->objectName();
            }
        return cut;
    };
    for (const int notch : {-120, 120}) {
        for (int step = 0; step < 40; ++step) {
            const int before = scroll->value();
            const QPointF at(10, 10);
            QWheelEvent wheel(at, settings->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, notch),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(settings->viewport(), &wheel);
            if (scroll->value() == before)
                break;
            if (scroll->value() != scroll->maximum())
                QCOMPARE(cut_at_top(), QStringList());
        }
    }
    QCOMPARE(scroll->value(), scroll->minimum());
}

void ScreenFitTest::settings_showWholeRows_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("opening size") << false;
    QTest::newRow("maximised") << true;
}

void ScreenFitTest::settings_showWholeRows()
{
    QFETCH(bool, maximised);
    ShownContainer shown;
    QVERIFY(wait_for_frame(shown.container));
    QTRY_VERIFY(available_area().contains(shown.container.frameGeometry()));
    if (maximised) {
        const QSize before = shown.container.size();
        shown.container.showMaximized();
        QTRY_VERIFY(shown.container.size() != before);
    }
    auto *settings = shown.mainWindow->findChild<QScrollArea *>("scroll_settings");
    // Where the settings scroll, no row shows in part at the area's lower
    // edge as the window opens, nor at its upper edge scrolled to the end.
    QTRY_COMPARE(cut_settings(*settings), QStringList());
    QScrollBar *scroll = settings->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    QTRY_COMPARE(cut_settings(*settings), QStringList());
}

void ScreenFitTest::window_maximisesAndThePreviewTakesTheRoom()
{
    ShownContainer shown;
    QWidget &window = shown.container;
    QVERIFY(wait_for_frame(window));
    QTRY_VERIFY(available_area().contains(window.frameGeometry()));
    shown.mainWindow->findChild<QTabWidget *>("tabs_side")->setCurrentIndex(1);
    auto *preview = shown.mainWindow->findChild<NetPreview *>("preview");
    QTRY_VERIFY(preview->isVisible());
    const QSize before = window.size();
    const QSize previewBefore = preview->size();

    window.showMaximized();
    const QMargins frame = window.windowHandle()->frameMargins();
    const QSize room = available_area().size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The whole free area, not the opening size.
    QTRY_VERIFY2(window.width() >= room.width() - 2 && window.height() >= room.height() - 2,
                 qPrintable(QString("%1 x %2 in %3 x %4").arg(window.width()).arg(window.height())
                                .arg(room.width()).arg(room.height())));
    QTRY_COMPARE(preview->size(), previewBefore + (window.size() - before));
}

void ScreenFitTest::picker_liesOnTheScreenWithAnExactMapping()
{
    const QSize picture(1920, 1080);
    Select_Center_window picker("English");
    picker.set_picture(cv::Mat(picture.height(), picture.width(), CV_8UC3, cv::Scalar(30, 60, 90)));
    picker.location_on_the_screen();
    picker.show();
    QVERIFY(wait_for_frame(picker));
    const QRect available = available_area();
    QTRY_VERIFY(available.contains(picker.frameGeometry()));

    const QSize full(Select_Center_window::kPreviewWidth, Select_Center_window::kPreviewHeight);
    const QSize preview = picker.preview_size();
    QCOMPARE(picker.label->pixmap(Qt::ReturnByValue).size(), preview);
    if (preview == full) {
        // Where it fits, at its place in the top right corner.
        QCOMPARE(picker.frameGeometry().top(), available.top());
        QCOMPARE(picker.frameGeometry().left(), available.right() + 1 - full.width() - 45);
    } else {
        QVERIFY(preview.width() < full.width());
        QCOMPARE(preview, full.scaled(preview, Qt::KeepAspectRatio));
    }

    // Presses land on the full picture at the point the preview shows there.
    const QPoint origin((picker.label->width() - preview.width()) / 2, (picker.label->height() - preview.height()) / 2);
    const QPoint corners[] = {QPoint(1, 1), QPoint(preview.width() / 2, preview.height() / 2),
                              QPoint(preview.width() - 1, preview.height() - 1)};
    for (const QPoint &at : corners) {
        QTest::mousePress(picker.label, Qt::LeftButton, {}, origin + at);
        // Within the picture's pixels under the pressed preview pixel, give or
        // take the one pixel the mapping has always truncated by.
        const double x = static_cast<double>(at.x()) * picture.width() / preview.width();
        const double y = static_cast<double>(at.y()) * picture.height() / preview.height();
        QVERIFY2(std::abs(picker.position.x - x) <= 1 && std::abs(picker.position.y - y) <= 1,
                 qPrintable(QString("pressed %1,%2 gave %3,%4").arg(at.x()).arg(at.y())
                                .arg(picker.position.x).arg(picker.position.y)));
    }
}

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
