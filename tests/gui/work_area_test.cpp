// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a work area: it opens at 1100 x 1080 and grows, the preview
// taking the added room; the status line keeps its height whatever it says,
// so the run's controls stay where they are.
#include "preview/net_preview.h"
#include "window/window_entry.h"
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class WorkAreaTest : public QObject {
    Q_OBJECT

private slots:
    void window_growsBeyondItsOpeningSize_andThePreviewTakesTheRoom_data();
    void window_growsBeyondItsOpeningSize_andThePreviewTakesTheRoom();
    void longStatus_movesNothing_data();
    void longStatus_movesNothing();
};

namespace {

const QSize kOpening(1100, 1080);

QRect placed(const QWidget &widget, const QWidget &top) { return {widget.mapTo(&top, QPoint(0, 0)), widget.size()}; }

} // namespace

void WorkAreaTest::window_growsBeyondItsOpeningSize_andThePreviewTakesTheRoom_data()
{
    QTest::addColumn<QSize>("grown");
    QTest::newRow("wider") << QSize(1700, 1080);
    QTest::newRow("taller") << QSize(1100, 1400);
    QTest::newRow("both") << QSize(2400, 1500);
}

void WorkAreaTest::window_growsBeyondItsOpeningSize_andThePreviewTakesTheRoom()
{
    QFETCH(QSize, grown);
    QStackedWidget container;
    auto *window = new MyMainWindow;
    set_up_container(container, window);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    window->findChild<QTabWidget *>("tabs_side")->setCurrentIndex(1);
    auto *preview = window->findChild<NetPreview *>("preview");
    auto *settings = window->findChild<QWidget *>("scroll_settings");
    QTRY_VERIFY(preview->isVisible());
    // The opening size (the test screen is smaller than that).
    container.resize(kOpening);
    QTRY_COMPARE(container.size(), kOpening);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const QSize before = preview->size();
    const int settingsWidth = settings->width();

    container.resize(grown);
    QTRY_COMPARE(container.size(), grown);
    // Every added pixel goes to the preview; the settings keep their width.
    QTRY_COMPARE(preview->size(), before + (grown - kOpening));
    QCOMPARE(settings->width(), settingsWidth);
}

void WorkAreaTest::longStatus_movesNothing_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("English") << false;
    QTest::newRow("German") << true;
}

void WorkAreaTest::longStatus_movesNothing()
{
    QFETCH(bool, german);
    // A file that is no picture, deep in folders of long names: the run's
    // refusal names it, as a user's long paths make it.
    QTemporaryDir dir;
    QString folder = dir.path();
    for (int i = 0; i < 4; ++i) {
        folder += "/" + QString("a folder with a rather long name %1 ").arg(i).repeated(5);
        QVERIFY(QDir().mkpath(folder));
    }
    const QString notes = folder + "/notes.png";
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("plain text") > 0);
    file.close();

    QStackedWidget container;
    auto *window = new MyMainWindow;
    set_up_container(container, window);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    auto *status = window->findChild<QLabel *>("label_status");
    const QStringList names{"btn_convert", "btn_cancel", "progressBar_net_gen", "progressBar_color_appl",
                            "btn_open_folder", "label_status"};
    auto positions = [&] {
        QList<QRect> rects;
        for (const QString &name : names)
            rects << placed(*window->findChild<QWidget *>(name), container);
        return rects;
    };
    MessageLog log(*window);
    if (german)
        QTest::mousePress(window->findChild<QLabel *>("label_lang_german"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QList<QRect> before = positions();
    const QSize windowBefore = container.size();
    fill_form(*window, {notes, "100", "100", "20", "1.5", "4"});
    window->output_dir = dir.path() + "/out";
    field(*window, "textEdit_save_dir")->setPlainText(window->output_dir);
    QVERIFY(convert_and_wait(*window));
    QVERIFY2(status->fontMetrics().horizontalAdvance(status->text()) > status->width(), qPrintable(status->text()));
    QCoreApplication::processEvents();
    QTRY_COMPARE(positions(), before);
    QCOMPARE(container.size(), windowBefore);
    // The whole text stays the label's, and shows in its tooltip.
    QVERIFY(status->text().contains("notes.png"));
    status->grab(); // paints, which sets the tooltip
    QCOMPARE(status->toolTip(), status->text());
}

QTEST_MAIN(WorkAreaTest)
#include "work_area_test.moc"
