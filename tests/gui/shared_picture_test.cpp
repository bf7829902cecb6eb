// SPDX-License-Identifier: GPL-3.0-or-later
// One screen copy per chosen picture: the preview, the centre picker and
// Auto share it, decoded once while the file stays the same and again once
// it changes; a picture that cannot be read gives each of them the reason
// the whole-picture decoder gives. While a picture loads, the preview says
// so with its name.
#include "input/picture_input.h"
#include "picker/otherClass.h"
#include "preview/net_preview.h"
#include "preview/picture_store.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>

#include <atomic>

class SharedPictureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void previewPickerAndAuto_shareOneDecode();
    void unreadablePicture_givesTheDecodersReasonEverywhere_data();
    void unreadablePicture_givesTheDecodersReasonEverywhere();
    void whileLoading_thePreviewNamesThePicture();
    void zoomButtons_fitAndShowThePicturesOwnPixels();

private:
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

NetPreview *preview_of(const MyMainWindow &window) { return window.findChild<NetPreview *>("preview"); }

// Counts the decodes the window's store starts.
std::shared_ptr<std::atomic<int>> count_decodes(MyMainWindow &window)
{
    auto count = std::make_shared<std::atomic<int>>(0);
    window.picture_store().set_decoder([count](const QString &path, QSize box, double minPixels) {
        ++*count;
        return load_screen_picture(path, box, minPixels);
    });
    return count;
}

void press_auto_and_wait(MyMainWindow &window)
{
    field(window, "textEdit_select_center_x")->clear();
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!field(window, "textEdit_select_center_x")->toPlainText().isEmpty(), 30'000);
}

void open_picker_and_wait(MyMainWindow &window)
{
    window.window.reset();
    QTest::mouseClick(window.findChild<QPushButton *>("btn_select_center"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.window && window.window->isVisible(), 30'000);
}

} // namespace

void SharedPictureTest::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void SharedPictureTest::previewPickerAndAuto_shareOneDecode()
{
    vemora::testing::save_picture("photo.jpg", vemora::testing::make_photo_like(1800, 1200));
    MyMainWindow window;
    MessageLog log(window);
    const auto decodes = count_decodes(window);
    fill_form(window, {"photo.jpg", "", "", "40", "1.2", ""});
    // Auto and the picker asked for while the preview's load is under way join it.
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!field(window, "textEdit_select_center_x")->toPlainText().isEmpty(), 30'000);
    QTRY_VERIFY_WITH_TIMEOUT(preview_of(window)->status_text().contains("rows"), 30'000);
    open_picker_and_wait(window);
    press_auto_and_wait(window);
    QCOMPARE(decodes->load(), 1);
    // The picker and Auto still answer in full-picture pixels.
    QCOMPARE(window.window->img_size, QSize(1800, 1200));
    const int x = field(window, "textEdit_select_center_x")->toPlainText().toInt();
    const int y = field(window, "textEdit_select_center_y")->toPlainText().toInt();
    QVERIFY(x >= 20 && x <= 1780 && y >= 20 && y <= 1180);
    QVERIFY(log.messages.isEmpty());

    // A changed file is decoded again, once.
    vemora::testing::save_picture("photo.jpg", vemora::testing::make_photo_like(900, 1500, 7));
    press_auto_and_wait(window);
    open_picker_and_wait(window);
    QCOMPARE(decodes->load(), 2);
    QCOMPARE(window.window->img_size, QSize(900, 1500));
}

void SharedPictureTest::unreadablePicture_givesTheDecodersReasonEverywhere_data()
{
    using namespace vemora::testing;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty name of a file not written: missing
    const auto bytes_of = [](const Bytes &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), static_cast<int>(b.size())); };
    QTest::newRow("missing") << "gone.jpg" << QByteArray();
    QTest::newRow("not a picture") << "notes.png" << QByteArray("plain text");
    QTest::newRow("cut off") << "cut.jpg" << bytes_of(first_half(encode(make_photo_like(64, 48), ".jpg")));
    QTest::newRow("too many pixels") << "huge.jpg" << bytes_of(jpeg_claiming(60000, 60000));
}

void SharedPictureTest::unreadablePicture_givesTheDecodersReasonEverywhere()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    if (!bytes.isEmpty()) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString reason = QString::fromStdString(vemora::decode_picture(name.toStdString()).problem().text());
    QVERIFY(!reason.isEmpty());
    MyMainWindow window;
    MessageLog log(window);
    // The other fields pass the checks, so the preview's verdict is the picture's.
    fill_form(window, {name, "10", "10", "4", "1.1", ""});
    const QString verdict = bytes.isEmpty() ? QString("Path of input image does not exists!") : reason;
    QTRY_COMPARE(preview_of(window)->status_text(), verdict);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_select_center"), Qt::LeftButton);
    QTRY_COMPARE(log.messages, QStringList{reason});
    QVERIFY(window.window == nullptr);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_auto_center"), Qt::LeftButton);
    QTRY_COMPARE(log.messages, (QStringList{reason, reason}));
    QTRY_VERIFY(window.findChild<QPushButton *>("btn_auto_center")->isEnabled());
}

void SharedPictureTest::whileLoading_thePreviewNamesThePicture()
{
    vemora::testing::save_picture("slow.png", vemora::testing::make_photo_like(300, 200));
    MyMainWindow window;
    // A decode that waits until the test lets it go.
    auto release = std::make_shared<std::atomic<bool>>(false);
    window.picture_store().set_decoder([release](const QString &path, QSize box, double minPixels) {
        while (!*release)
            QThread::msleep(5);
        return load_screen_picture(path, box, minPixels);
    });
    // Typed one character at a time: a partial path is no reason to complain while a newer one loads.
    for (const QString &typed : {QString("s"), QString("sl"), QString("slow.png")})
        field(window, "textEdit_select_img")->setPlainText(typed);
    const QString loading = preview_of(window)->status_text();
    QVERIFY2(loading.contains("slow.png") && !loading.contains("does not exist"), qPrintable(loading));
    QTest::qWait(50);
    QCOMPARE(preview_of(window)->status_text(), loading);
    *release = true;
    QTRY_VERIFY_WITH_TIMEOUT(preview_of(window)->status_text() != loading, 30'000);
    QVERIFY(!preview_of(window)->status_text().contains("does not exist"));
}

void SharedPictureTest::zoomButtons_fitAndShowThePicturesOwnPixels()
{
    // Turned by its orientation tag, so its own pixels must come turned as the copy does.
    const cv::Mat photo = vemora::testing::make_photo_like(2400, 1600);
    vemora::testing::write_bytes("turned.jpg", vemora::testing::jpeg_with_orientation(photo, 6));
    MyMainWindow window;
    window.show();
    field(window, "textEdit_select_img")->setPlainText("turned.jpg");
    NetPreview *preview = preview_of(window);
    QTRY_VERIFY_WITH_TIMEOUT(preview->has_picture(), 30'000);
    // The copy is all a fitted view needs; the own pixels come for close zooms.
    QTRY_VERIFY_WITH_TIMEOUT(preview->has_full_pixels(), 30'000);
    auto *actual = window.findChild<QPushButton *>("btn_zoom_actual");
    auto *fit = window.findChild<QPushButton *>("btn_zoom_fit");
    QVERIFY(actual && fit);
    QCOMPARE(actual->text(), QString("1:1"));
    QCOMPARE(fit->text(), QString("Fit"));
    QVERIFY(preview->fits());
    const QTransform fitted = preview->view_transform();
    // The full picture's size, turned: 1600 wide, 2400 high.
    const QRectF whole = fitted.mapRect(QRectF(0, 0, 1600, 2400));
    QVERIFY2(std::abs(whole.width() / whole.height() - 1600.0 / 2400) < 0.02, qPrintable(QString::number(whole.width() / whole.height())));
    QTest::mouseClick(actual, Qt::LeftButton);
    QCOMPARE(preview->zoom(), 1.0);
    QTest::mouseClick(fit, Qt::LeftButton);
    QVERIFY(preview->fits());
    QCOMPARE(preview->view_transform(), fitted);
}

QTEST_MAIN(SharedPictureTest)
#include "shared_picture_test.moc"
