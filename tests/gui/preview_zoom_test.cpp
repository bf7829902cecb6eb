// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming and panning the preview: the wheel zooms about the cursor, Fit
// and 1:1 set the view, the right or middle button pans, and a left press
// at any zoom and pan chooses the full-picture pixel under it. Close up,
// the preview shows the full picture's own pixels, not the copy enlarged.
#include "preview/net_preview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

// Sends wheel and mouse events straight to a NetPreview and reads the outcome from its view
// transform, which maps full-picture pixels to widget pixels, from centre_chosen and from grabbed
// pixels. show_picture gives each test the same widget size and picture size, so positions mean
// the same throughout. on_picture inverts the transform to note what lies under a position before
// the view changes, and the tests then work out where that point should be. Events are handled
// before the sending call returns, so nothing here waits.
Q_DECLARE_METATYPE(vemora::Point)
Q_DECLARE_METATYPE(Qt::MouseButton)

class PreviewZoomTest : public QObject {
    Q_OBJECT

private slots:
    void wheel_keepsThePicturePointUnderTheCursor_data();
    void wheel_keepsThePicturePointUnderTheCursor();
    void leftPress_choosesThePixelUnderItAtAnyZoomAndPan_data();
    void leftPress_choosesThePixelUnderItAtAnyZoomAndPan();
    void fitAndActual_setTheView();
    void farPan_leavesPartOfThePictureInView_data();
    void farPan_leavesPartOfThePictureInView();
    void closeUp_showsTheFullPicturesOwnPixels();
};

namespace {

const vemora::ImageSize kFull{3000, 4000}; // height, width

// A preview of a 4000 x 3000 picture from an 800 x 600 copy of one colour,
// more than the fitted view needs.
void show_picture(NetPreview &preview, QColor copyColour = Qt::red)
{
    // The copy has a fifth of the picture's width and height. Fitted into 520 x 420 the picture
    // can be at most 520 wide, a scale of 0.13, so the 800 pixels of the copy are enough there but
    // not at 1:1.
    QImage copy(800, 600, QImage::Format_RGB888);
    copy.fill(copyColour);
    preview.resize(520, 420);
    preview.set_picture(copy, kFull);
}

// button is the one that changed and buttons are those held once the event has happened: a move
// has no changed button, and a release no longer lists its own.
void send_mouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void send_wheel(QWidget &widget, QPointF at, int delta)
{
    QWheelEvent event(at, widget.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// Passes through the halfway point, so a pan that added the distance from the start at each move
// would go too far: a drag of 40 would end at 20 + 40 = 60.
void drag(QWidget &widget, Qt::MouseButton button, QPointF from, QPointF to)
{
    send_mouse(widget, QEvent::MouseButtonPress, from, button, button);
    send_mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    send_mouse(widget, QEvent::MouseMove, to, Qt::NoButton, button);
    send_mouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

QPointF on_picture(const NetPreview &preview, QPointF at) { return preview.view_transform().inverted().map(at); }

} // namespace

void PreviewZoomTest::wheel_keepsThePicturePointUnderTheCursor_data()
{
    QTest::addColumn<QPointF>("cursor");
    QTest::addColumn<QList<int>>("notches"); // wheel deltas, in eighths of a degree
    QTest::newRow("in at the middle") << QPointF(260, 200) << QList<int>{120};
    QTest::newRow("in near a corner, several times") << QPointF(40, 30) << QList<int>{120, 120, 240, 120};
    QTest::newRow("in, then out, off centre") << QPointF(400, 90) << QList<int>{360, -120, -120};
    // These deltas are well below the 120 of a full wheel notch; each positive one must still
    // enlarge the view instead of waiting for a whole notch.
    QTest::newRow("fine steps of a touchpad") << QPointF(123.5, 321.25) << QList<int>{15, 15, 30, -7};
}

void PreviewZoomTest::wheel_keepsThePicturePointUnderTheCursor()
{
    QFETCH(QPointF, cursor);
    QFETCH(QList<int>, notches);
    NetPreview preview;
    show_picture(preview);
    const QPointF point = on_picture(preview, cursor);
    double zoom = preview.zoom();
    for (int delta : notches) {
        send_wheel(preview, cursor, delta);
        QCOMPARE(preview.zoom() > zoom, delta > 0);
        zoom = preview.zoom();
        const QPointF shown = preview.view_transform().map(point);
        QVERIFY2(std::abs(shown.x() - cursor.x()) < 1e-6 && std::abs(shown.y() - cursor.y()) < 1e-6,
                 qPrintable(QString("%1,%2").arg(shown.x()).arg(shown.y())));
    }
    QVERIFY(!preview.fits());
}

void PreviewZoomTest::leftPress_choosesThePixelUnderItAtAnyZoomAndPan_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("pan");
    QTest::addColumn<Qt::MouseButton>("panButton");
    QTest::addColumn<QPointF>("step"); // from the anchor, in widget pixels
    const QPointF none(0, 0);
    // At 0.08 the picture is smaller than when fitted, and the step of 17, 9 widget pixels spans
    // 17 / 0.08 = 212.5 and 9 / 0.08 = 112.5 picture pixels.
    QTest::newRow("zoomed out, no pan") << 0.08 << none << Qt::RightButton << QPointF(17, 9);
    QTest::newRow("1:1, no pan") << 1.0 << none << Qt::RightButton << QPointF(-33, 12);
    QTest::newRow("1:1, panned with the right button") << 1.0 << QPointF(40, -25) << Qt::RightButton << QPointF(5, 5);
    QTest::newRow("close up, panned with the middle button") << 3.5 << QPointF(-70, 31) << Qt::MiddleButton
                                                            << QPointF(-12, 40);
    QTest::newRow("very close, at the anchor") << 16.0 << QPointF(3, 3) << Qt::RightButton << none;
}

void PreviewZoomTest::leftPress_choosesThePixelUnderItAtAnyZoomAndPan()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, pan);
    QFETCH(Qt::MouseButton, panButton);
    QFETCH(QPointF, step);
    // QSignalSpy can record the argument only if its type is known at run time, so this comes
    // before the spy is made.
    qRegisterMetaType<vemora::Point>();
    NetPreview preview;
    show_picture(preview);
    QSignalSpy chosen(&preview, &NetPreview::centre_chosen);
    const QPointF anchor(250.5, 180.5);
    const QPointF point = on_picture(preview, anchor);
    // zoom_about takes a factor, not a target, so the wanted zoom is divided by the present one:
    // from 0.13 to 1.0 would be about 7.7.
    preview.zoom_about(anchor, zoom / preview.zoom());
    QCOMPARE(preview.zoom(), zoom);
    if (pan != QPointF(0, 0))
        drag(preview, panButton, anchor, anchor + pan);
    // Panning chose nothing; the point moved with the pan.
    QCOMPARE(chosen.count(), 0);
    const QPointF pressed = anchor + pan + step;
    send_mouse(preview, QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
    send_mouse(preview, QEvent::MouseButtonRelease, pressed, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(chosen.count(), 1);
    const auto centre = chosen.front().front().value<vemora::Point>();
    // The pan drops out: it moved the picture by as much as the press, so only the step counts,
    // turned into picture pixels by the zoom.
    const QPointF expected = point + step / zoom;
    // A pixel n covers n up to but not including n + 1, so the chosen pixel is the floor of the
    // position, not the nearest whole number.
    QCOMPARE(centre.x, static_cast<int>(std::floor(expected.x())));
    QCOMPARE(centre.y, static_cast<int>(std::floor(expected.y())));
}

void PreviewZoomTest::fitAndActual_setTheView()
{
    NetPreview preview;
    show_picture(preview);
    QVERIFY(preview.fits());
    const QTransform fitted = preview.view_transform();
    // Fitted: the whole picture in view, filling it one way.
    const QRectF whole = fitted.mapRect(QRectF(0, 0, kFull.width, kFull.height));
    QVERIFY(QRectF(preview.rect()).contains(whole));
    QVERIFY(whole.width() >= preview.width() - 1 || whole.height() >= preview.height() - 60);

    preview.zoom_to_actual();
    QCOMPARE(preview.zoom(), 1.0);
    QVERIFY(!preview.fits());
    // The picture's middle, in the middle of the fitted view, stays where it was.
    const QPointF middle = preview.view_transform().map(QPointF(kFull.width / 2.0, kFull.height / 2.0));
    QVERIFY2(std::abs(middle.x() - whole.center().x()) <= 1 && std::abs(middle.y() - whole.center().y()) <= 1,
             qPrintable(QString("%1,%2").arg(middle.x()).arg(middle.y())));

    // Zooms about a point off the middle, so that Fit has both a scale and a shift to undo.
    send_wheel(preview, QPointF(30, 30), 240);
    preview.zoom_to_fit();
    QVERIFY(preview.fits());
    QCOMPARE(preview.view_transform(), fitted);
}

void PreviewZoomTest::farPan_leavesPartOfThePictureInView_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("pan");
    QTest::newRow("1:1, far right") << 1.0 << QPointF(20000, 0);
    QTest::newRow("1:1, far up and left") << 1.0 << QPointF(-9000, -9000);
    // At 0.07 the whole picture is 280 x 210 and smaller than the widget, so the limit on panning
    // must also hold when the picture has room to spare.
    QTest::newRow("zoomed out, far down") << 0.07 << QPointF(0, 5000);
}

void PreviewZoomTest::farPan_leavesPartOfThePictureInView()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, pan);
    NetPreview preview;
    show_picture(preview);
    preview.zoom_about(QPointF(200, 150), zoom / preview.zoom());
    drag(preview, Qt::RightButton, QPointF(200, 150), QPointF(200, 150) + pan);
    const QRectF shown = preview.view_transform().mapRect(QRectF(0, 0, kFull.width, kFull.height));
    // Without a limit the far right pan would leave the picture beyond the widget's 520 pixels,
    // and the intersection would be empty with a width of 0.
    const QRectF inView = shown.intersected(QRectF(preview.rect()));
    QVERIFY2(inView.width() >= 20 && inView.height() >= 20,
             qPrintable(QString("%1 x %2 in view").arg(inView.width()).arg(inView.height())));
}

void PreviewZoomTest::closeUp_showsTheFullPicturesOwnPixels()
{
    NetPreview preview;
    show_picture(preview, Qt::red);
    QImage full(kFull.width, kFull.height, QImage::Format_RGB888);
    full.fill(Qt::blue);
    preview.set_full_pixels(full);
    QVERIFY(preview.has_full_pixels());
    // With the heights fitAndActual_setTheView allows, the fitted picture starts at most 60 pixels
    // down, so y = 100 is on the picture in each of the views grabbed below.
    const QPoint middle(preview.width() / 2, 100);
    // Fitted, the copy suffices; at 1:1 and closer, the picture's own pixels show.
    QCOMPARE(QColor(preview.grab().toImage().pixel(middle)), QColor(Qt::red));
    preview.zoom_to_actual();
    QCOMPARE(QColor(preview.grab().toImage().pixel(middle)), QColor(Qt::blue));
    preview.zoom_about(middle, 4.0);
    QCOMPARE(QColor(preview.grab().toImage().pixel(middle)), QColor(Qt::blue));
    // Pixels of another size are not this picture's.
    NetPreview other;
    show_picture(other);
    // Only the size matters here; the image's pixels are left unset.
    other.set_full_pixels(QImage(100, 100, QImage::Format_RGB888));
    QVERIFY(!other.has_full_pixels());
}

QTEST_MAIN(PreviewZoomTest)
#include "preview_zoom_test.moc"
