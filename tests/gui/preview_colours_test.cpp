// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the preview, the picker and Auto share are shown as sRGB,
// the screen being taken as sRGB: a picture in Display P3 is converted as
// Little CMS converts it, an untagged one keeps its decoded pixels; and
// transparency shows over a checkerboard, never in the colours the hidden
// pixels happen to store.
#include "../profiled_pictures.h"
#include "preview/checkerboard.h"
#include "preview/net_preview.h"
#include "preview/picture_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cstdlib>

namespace {

// What Little CMS makes of one BGR colour in that profile, in sRGB.
std::array<int, 3> in_srgb(const vemora::testing::Bytes &icc, const cv::Vec3b &bgr)
{
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    cv::Vec3b out;
    cmsDoTransform(transform, bgr.val, out.val, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return {out[2], out[1], out[0]}; // red, green, blue
}

} // namespace

class PreviewColoursTest : public QObject {
    Q_OBJECT

private slots:
    void screenCopy_isShownAsSrgb();
    void transparency_showsOverACheckerboard();
};

void PreviewColoursTest::screenCopy_isShownAsSrgb()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const cv::Vec3b colour(60, 120, 200);
    const cv::Mat flat(48, 64, CV_8UC3, cv::Scalar(colour[0], colour[1], colour[2]));
    const vemora::testing::Bytes p3 = vemora::testing::display_p3_profile();
    const QString tagged = dir.filePath("p3.png");
    const QString untagged = dir.filePath("plain.png");
    vemora::testing::write_png(tagged.toStdString(), flat, p3, std::nullopt);
    vemora::testing::write_png(untagged.toStdString(), flat, {}, std::nullopt);

    for (const QString &path : {tagged, untagged}) {
        const ScreenPicture shown = load_screen_picture(path, QSize(640, 480), 0);
        QVERIFY(shown.error.isEmpty());
        const QColor pixel = shown.copy.pixelColor(10, 10);
        const std::array<int, 3> expected
            = path == tagged ? in_srgb(p3, colour) : std::array<int, 3>{colour[2], colour[1], colour[0]};
        QVERIFY2(std::abs(pixel.red() - expected[0]) <= 2 && std::abs(pixel.green() - expected[1]) <= 2
                     && std::abs(pixel.blue() - expected[2]) <= 2,
                 qPrintable(path + QString(": %1 %2 %3").arg(pixel.red()).arg(pixel.green()).arg(pixel.blue())));
        // The whole picture's own pixels, shown at close zooms, alike.
        const QColor own = load_full_pixels(path).pixelColor(10, 10);
        QCOMPARE(own, pixel);
    }
    // P3's colours are not sRGB's: the conversion moved this one.
    const std::array<int, 3> converted = in_srgb(p3, colour);
    QVERIFY(std::abs(converted[0] - colour[2]) + std::abs(converted[1] - colour[1]) > 5);
}

void PreviewColoursTest::transparency_showsOverACheckerboard()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The left half hidden, over red; the right half opaque green.
    cv::Mat bgra(48, 64, CV_8UC4, cv::Scalar(0, 0, 255, 0));
    bgra(cv::Rect(32, 0, 32, 48)).setTo(cv::Scalar(0, 200, 0, 255));
    const QString path = dir.filePath("logo.png");
    QVERIFY(cv::imwrite(path.toStdString(), bgra));

    const ScreenPicture shown = load_screen_picture(path, QSize(640, 480), 0);
    QVERIFY(shown.error.isEmpty());
    QVERIFY(shown.copy.hasAlphaChannel());
    const QImage over = over_checkerboard(shown.copy);
    const QColor light(255, 255, 255), dark(204, 204, 204);
    QCOMPARE(over.pixelColor(1, 1), light);
    QCOMPARE(over.pixelColor(kCheckerSquare + 1, 1), dark);
    QCOMPARE(over.pixelColor(50, 20), QColor(0, 200, 0));

    // The preview draws it so, and so do the full pixels of a close zoom.
    NetPreview preview;
    preview.resize(320, 260);
    preview.set_picture(shown.copy, shown.full);
    const QImage drawn = preview.grab().toImage();
    const QPoint hidden = preview.view_transform().map(QPointF(4, 24)).toPoint();
    QVERIFY2(drawn.pixelColor(hidden).red() == drawn.pixelColor(hidden).green(),
             qPrintable(drawn.pixelColor(hidden).name()));
    const QImage full = load_full_pixels(path);
    QCOMPARE(full.pixelColor(1, 1), light);
    QCOMPARE(full.pixelColor(50, 20), QColor(0, 200, 0));
}

QTEST_MAIN(PreviewColoursTest)
#include "preview_colours_test.moc"
