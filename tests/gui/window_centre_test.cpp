// SPDX-License-Identifier: GPL-3.0-or-later
// Auto's search and the picker's picture on their own, over a picture
// handed in as the preview would hand it: what each says through its
// signals, in which pixels and sizes, and what an unreadable picture gives.
#include "window/window_centre.h"

#include <QTest>

#include <optional>

class WindowCentreTest : public QObject {
    Q_OBJECT

private slots:
    void pickerPicture_isTheShownCopyInBgr();
    void unreadablePicture_isSaid_data();
    void unreadablePicture_isSaid();
    void search_findsAPlainPicturesMiddle_data();
    void search_findsAPlainPicturesMiddle();
};

namespace {

// What a part heard, signal by signal.
struct Heard {
    explicit Heard(WindowCentre &part)
    {
        QObject::connect(&part, &WindowCentre::centre_found,
                         [this](vemora::Point c, const std::optional<int> &d, const QByteArrayList &w) {
                             found = c;
                             detail = d;
                             why = w;
                             names << "centre_found";
                         });
        QObject::connect(&part, &WindowCentre::search_note, [this](const QString &) { names << "search_note"; });
        QObject::connect(&part, &WindowCentre::search_failed, [this](const QString &reason) {
            said = reason;
            names << "search_failed";
        });
        QObject::connect(&part, &WindowCentre::picker_picture, [this](const cv::Mat &bgr, const QSize &size) {
            pixels = bgr.clone();
            full = size;
            names << "picker_picture";
        });
        QObject::connect(&part, &WindowCentre::picker_failed, [this](const QString &reason) {
            said = reason;
            names << "picker_failed";
        });
    }

    QStringList names;
    std::optional<vemora::Point> found;
    std::optional<int> detail;
    QByteArrayList why;
    QString said;
    cv::Mat pixels;
    QSize full;
};

// Hands the part that picture as the one shown, and counts the fetches.
WindowCentre::FetchShown shown(const ScreenPicture &picture, int &fetches)
{
    return [picture, &fetches](QObject *, std::function<void(const ScreenPicture &)> done) {
        ++fetches;
        done(picture);
    };
}

// full: height first, as vemora::ImageSize has it.
ScreenPicture plain_picture(QSize copy, vemora::ImageSize full, QColor colour)
{
    QImage image(copy, QImage::Format_RGB888);
    image.fill(colour);
    return {image, full, {}};
}

} // namespace

void WindowCentreTest::pickerPicture_isTheShownCopyInBgr()
{
    int fetches = 0;
    WindowCentre centre(shown(plain_picture({4, 3}, {300, 400}, QColor(200, 10, 20)), fetches), nullptr);
    Heard heard(centre);
    centre.fetch_for_picker();
    QCOMPARE(fetches, 1);
    QCOMPARE(heard.names, QStringList{"picker_picture"});
    QCOMPARE(heard.full, QSize(400, 300));
    QCOMPARE(heard.pixels.cols, 4);
    QCOMPARE(heard.pixels.rows, 3);
    QCOMPARE(heard.pixels.type(), CV_8UC3);
    QVERIFY(heard.pixels.at<cv::Vec3b>(2, 3) == cv::Vec3b(20, 10, 200));
}

void WindowCentreTest::unreadablePicture_isSaid_data()
{
    QTest::addColumn<bool>("forPicker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("picker") << true << "picker_failed";
    QTest::newRow("Auto") << false << "search_failed";
}

void WindowCentreTest::unreadablePicture_isSaid()
{
    QFETCH(bool, forPicker);
    QFETCH(QString, expected);
    int fetches = 0;
    const QString reason("photo.png could not be read");
    WindowCentre centre(shown({QImage(), {}, reason}, fetches), nullptr);
    Heard heard(centre);
    if (forPicker)
        centre.fetch_for_picker();
    else
        centre.find({}, 10, false);
    QCOMPARE(heard.names, QStringList{expected});
    QCOMPARE(heard.said, reason);
}

void WindowCentreTest::search_findsAPlainPicturesMiddle_data()
{
    QTest::addColumn<bool>("sizeFromSubject");
    QTest::newRow("size as typed") << false;
    QTest::newRow("size from the subject") << true;
}

// A picture of one colour has no face and no salient region: the centre is
// its middle, in the full picture's pixels, not the copy's.
void WindowCentreTest::search_findsAPlainPicturesMiddle()
{
    QFETCH(bool, sizeFromSubject);
    int fetches = 0;
    WindowCentre centre(shown(plain_picture({160, 120}, {1200, 1600}, QColor(90, 90, 90)), fetches), nullptr);
    Heard heard(centre);
    // No JPEG named: the copy shown is searched.
    centre.find({}, 100, sizeFromSubject);
    QTRY_VERIFY_WITH_TIMEOUT(heard.found.has_value(), 60'000);
    QCOMPARE(heard.names, QStringList{"centre_found"});
    QCOMPARE(*heard.found, (vemora::Point{800, 600}));
    QCOMPARE(heard.detail.has_value(), sizeFromSubject);
    QVERIFY(!heard.why.isEmpty());
    QCOMPARE(fetches, 1);
}

QTEST_MAIN(WindowCentreTest)
#include "window_centre_test.moc"
