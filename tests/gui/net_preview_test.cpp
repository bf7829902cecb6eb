// SPDX-License-Identifier: GPL-3.0-or-later
// The live net preview: it follows every parameter, maps presses onto the
// full picture, shows refusals and typed-versus-used values, colours the
// blocks by mode, and loads pictures scaled for the screen.
#include "preview/net_preview.h"
#include "preview/net_preview_sketch.h"
#include "input/picture_input.h"
#include "support/picture_factory.h"
#include "translation_support.h"
#include "util/shown_numbers.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgproc.hpp>

// Drives a NetPreview widget as a user would and judges it by grabbed pixels, its caption and its
// centre_chosen signal, so the checks rest on what is seen. Data functions list parameter sets,
// and the matching tests feed them in through QFETCH. Expected refusals and counts come from
// calling vemora::validate_net_parameters directly, which ties the preview to the same rules.
// Tests that compare pictures keep an earlier grab and return to the same state later, which would
// reveal anything left behind. The sketch and the picture loader are also tested on their own,
// without a widget.
Q_DECLARE_METATYPE(vemora::NetParameters)
Q_DECLARE_METATYPE(vemora::ColourMode)
Q_DECLARE_METATYPE(vemora::Point)

namespace vemora {
// Failed comparisons of points print both points.
char *toString(const Point &point) { return QTest::toString(QPoint(point.x, point.y)); }
} // namespace vemora

class NetPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. QSignalSpy stores signal arguments as QVariant and looks their
    // types up by name, so Point has to be registered before a spy can record centre_chosen.
    void initTestCase() { qRegisterMetaType<vemora::Point>("vemora::Point"); }
    void preview_followsEachChange_data();
    void preview_followsEachChange();
    void press_mapsOntoTheFullPicture_data();
    void press_mapsOntoTheFullPicture();
    void drag_emitsEveryPositionWhileHeld();
    void refusedParameters_showTheConversionsReason_data();
    void refusedParameters_showTheConversionsReason();
    void caption_notesValuesUsedDifferently_data();
    void caption_notesValuesUsedDifferently();
    void caption_countsRowsAndBlocks_data();
    void caption_countsRowsAndBlocks();
    void counts_takeTheirLanguagesPluralAndGrouping_data();
    void counts_takeTheirLanguagesPluralAndGrouping();
    void colours_followTheModeAndSayTheyAreApproximate();
    void sketch_keepsEveryRingAndBuildsWithinItsBudget_data();
    void sketch_keepsEveryRingAndBuildsWithinItsBudget();
    void noPicture_saysWhatToDo_data();
    void noPicture_saysWhatToDo();
    void loading_scalesDownAndKeepsTheFullSize_data();
    void loading_scalesDownAndKeepsTheFullSize();
    void loading_missingFile_reportsTheDecodersMessage();
};

namespace {

// OpenCV keeps blue first, while Format_RGB888 expects red first, hence the conversion. The QImage
// built on rgb.data only borrows that buffer, which is freed when rgb goes out of scope; copy()
// gives the returned image its own pixels. The step is passed because a row's length in bytes need
// not equal three times its width.
QImage to_qimage(const cv::Mat &bgr)
{
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// Grabs and press positions mean something only once the window is exposed at the wanted size. A
// window system may apply a resize later, so the size is polled rather than compared once.
void show_at(NetPreview &preview, QSize size)
{
    preview.resize(size);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_COMPARE(preview.size(), size);
}

// Converts each grab to one fixed format, so that comparing two of them compares colours and not
// the pixel layout the platform happened to deliver.
QImage shown(NetPreview &preview) { return preview.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The bounding box of every pixel of exactly this colour.
QRect painted_box(const QImage &image, QColor colour)
{
    // Starts as a null rectangle, which uniting replaces with the first matching pixel. With no
    // match it stays empty, which callers can test. The corners are inclusive: bottomRight() is
    // itself inside the box, so a press there still hits the picture.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

int count_colour(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// Fields without an argument here, such as layer_to_put, keep their defaults. A firstRow of
// std::nullopt stands for a first row that was not typed. The increment is read by growth type:
// pixels added for Linear, a factor for Exponential.
vemora::NetParameters params_of(vemora::Point centre, int detail, std::optional<int> firstRow, vemora::GrowthType growth,
                                double increment)
{
    vemora::NetParameters params;
    params.center = centre;
    params.det_area_size = detail;
    params.first_row = firstRow;
    params.growth_type = growth;
    params.increment = increment;
    return params;
}

// Height comes first: 3000 high and 4000 wide. A centre of {2000, 1500} is x, then y, and
// therefore the middle of the picture.
constexpr vemora::ImageSize kPhotoFull{3000, 4000};

// Must stay a set that validation accepts for kPhotoFull, since several tests use it as the good
// state to start from and return to.
vemora::NetParameters photo_base()
{
    return params_of({2000, 1500}, 400, 40, vemora::GrowthType::Exponential, 1.5);
}

} // namespace

void NetPreviewTest::preview_followsEachChange_data()
{
    QTest::addColumn<vemora::NetParameters>("changed");
    QTest::addColumn<vemora::ColourMode>("mode");
    QTest::addColumn<bool>("captionChanges");
    using vemora::ColourMode;
    // Each row starts from a fresh copy of the base and changes a single field, so a failing row
    // names the one parameter the preview did not follow.
    auto with = [](auto change) {
        vemora::NetParameters params = photo_base();
        change(params);
        return params;
    };
    QTest::newRow("detail size") << with([](auto &p) { p.det_area_size = 900; }) << ColourMode::MaxColor << true;
    QTest::newRow("first row") << with([](auto &p) { p.first_row = 90; }) << ColourMode::MaxColor << true;
    QTest::newRow("growth") << with([](auto &p) { p.growth_type = vemora::GrowthType::Linear; }) << ColourMode::MaxColor << true;
    QTest::newRow("increment") << with([](auto &p) { p.increment = 2.5; }) << ColourMode::MaxColor << true;
    // False means that the caption is not checked for this row, not that it has to stay the same.
    // Moving the centre, like changing the mode, is judged by the picture alone.
    QTest::newRow("centre") << with([](auto &p) { p.center = {1100, 800}; }) << ColourMode::MaxColor << false;
    QTest::newRow("mode") << photo_base() << ColourMode::Average << false;
}

void NetPreviewTest::preview_followsEachChange()
{
    QFETCH(vemora::NetParameters, changed);
    QFETCH(vemora::ColourMode, mode);
    QFETCH(bool, captionChanges);
    NetPreview preview;
    show_at(preview, {480, 400});
    preview.set_picture(to_qimage(vemora::testing::make_photo_like(400, 300)), kPhotoFull);
    // Needed for the row that changes only the mode: the mode shows in the blocks' colours, and
    // without them there would be no difference to see.
    preview.set_show_colours(true);
    preview.set_parameters(photo_base(), vemora::ColourMode::MaxColor);
    const QImage before = shown(preview);
    const QString captionBefore = preview.status_text();
    // Makes sure the starting caption holds counts. If the base were refused, the comparisons
    // below would measure a change from an error message instead.
    QVERIFY2(captionBefore.contains(" rows, "), qPrintable(captionBefore));

    preview.set_parameters(changed, mode);
    QVERIFY(shown(preview) != before);
    if (captionChanges)
        QVERIFY2(preview.status_text() != captionBefore, qPrintable(captionBefore));

    // Back to the first parameters, the first picture again: nothing is left over.
    preview.set_parameters(photo_base(), vemora::ColourMode::MaxColor);
    QCOMPARE(shown(preview), before);
}

void NetPreviewTest::press_mapsOntoTheFullPicture_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("widget");
    QTest::newRow("wide picture, bars above and below") << QSize(3000, 1000) << QSize(400, 400);
    QTest::newRow("tall picture, bars left and right") << QSize(1200, 3600) << QSize(500, 300);
    QTest::newRow("small picture, shown enlarged") << QSize(90, 50) << QSize(420, 420);
}

void NetPreviewTest::press_mapsOntoTheFullPicture()
{
    QFETCH(QSize, full);
    QFETCH(QSize, widget);
    NetPreview preview;
    show_at(preview, widget);
    // Large pictures are handed over at a tenth of their size, as a 3000 x 1000 one becomes 300 x
    // 100, while the full size is passed separately. The positions emitted must be in full-size
    // pixels, so a preview that answered in pixels of the copy would fail.
    const QSize scaled = full.width() > 400 ? full / 10 : full;
    preview.set_picture(solid(scaled, Qt::red), {full.height(), full.width()});
    QSignalSpy chosen(&preview, &NetPreview::centre_chosen);

    // Where the picture shows, found from what is drawn, not from the widget's arithmetic.
    const QRect box = painted_box(shown(preview), Qt::red);
    QVERIFY(!box.isEmpty());
    // How many picture pixels one screen pixel covers. A 3000-wide picture drawn 400 wide gives
    // 7.5, so a press cannot be expected to land closer than that; a value below 1 means the
    // picture is shown enlarged.
    const double pixelsPerDot = static_cast<double>(full.width()) / box.width();
    // Compares the two ratios by cross-multiplying, which leaves room for rounding a side to whole
    // pixels. For 3000 x 1000 drawn 400 wide, a height of 133 gives 400000 against 399000, a
    // difference of 1000 and within the 3000 allowed; a height of 132 gives 4000 and fails.
    QVERIFY2(std::abs(box.width() * full.height() - box.height() * full.width()) <= std::max(full.width(), full.height()),
             "the picture keeps its aspect ratio");

    // Takes the newest signal off the spy, so each call reads the position of its own press. The
    // release ends the press, so the next one does not begin with the button still down.
    auto pressed = [&](QPoint at) {
        QTest::mousePress(&preview, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&preview, Qt::LeftButton, {}, at);
        return chosen.takeLast().at(0).value<vemora::Point>();
    };
    // Within one screen pixel's worth of picture pixels, and never outside the picture.
    const vemora::Point lastPixel{full.width() - 1, full.height() - 1};
    auto lands_near = [&](vemora::Point got, vemora::Point expected) {
        const bool inside = got.x >= 0 && got.y >= 0 && got.x <= lastPixel.x && got.y <= lastPixel.y;
        return inside && std::abs(got.x - expected.x) <= pixelsPerDot + 1 && std::abs(got.y - expected.y) <= pixelsPerDot + 1;
    };
    // The first painted pixel must give exactly the origin, with no tolerance. The parentheses
    // around the Point keep the comma in its braces from being read as a separator of macro
    // arguments.
    QCOMPARE(pressed(box.topLeft()), (vemora::Point{0, 0}));
    QVERIFY(lands_near(pressed(box.center()), {full.width() / 2, full.height() / 2}));
    QVERIFY(lands_near(pressed(box.bottomRight()), lastPixel));
    // Beside the picture (the caption runs below it): clamped to its nearest pixel.
    QVERIFY(lands_near(pressed(QPoint(1, 1)), {0, 0}));
    // The widget's last row lies below the picture, so y has to be clamped and can be compared
    // exactly. The x may still fall on the picture's own right edge, where one screen pixel spans
    // several picture pixels, so the next check allows it the usual tolerance.
    QCOMPARE(pressed(QPoint(widget.width() - 1, widget.height() - 1)).y, lastPixel.y);
    QVERIFY(lands_near(pressed(QPoint(widget.width() - 1, widget.height() - 1)), lastPixel));
}

void NetPreviewTest::drag_emitsEveryPositionWhileHeld()
{
    NetPreview preview;
    show_at(preview, {400, 400});
    preview.set_picture(solid({300, 100}, Qt::red), {1000, 3000});
    const QRect box = painted_box(shown(preview), Qt::red);
    QSignalSpy chosen(&preview, &NetPreview::centre_chosen);
    // Builds the event by hand to state exactly which buttons are held. A move has no button of
    // its own, hence NoButton, and the held ones go in the next argument. sendEvent delivers
    // before it returns, so the spy can be read straight away.
    auto move = [&](QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&preview, &event);
    };

    // Merely passing over the picture must not choose a centre. This also leaves the spy empty, so
    // the press below becomes entry 0.
    move(box.center(), Qt::NoButton);
    QCOMPARE(chosen.count(), 0);
    QTest::mousePress(&preview, Qt::LeftButton, {}, box.topLeft());
    move(box.center(), Qt::LeftButton);
    move(box.topLeft() + QPoint(box.width() / 4, 0), Qt::LeftButton);
    // One signal for the press and one for each of the two moves. Entry 1 is therefore the move to
    // the middle and entry 2 the move to the quarter.
    QCOMPARE(chosen.count(), 3);
    const vemora::Point middle = chosen.at(1).at(0).value<vemora::Point>();
    const vemora::Point quarter = chosen.at(2).at(0).value<vemora::Point>();
    // The full picture is 3000 x 1000, so its middle is (1500, 500) and a quarter of the way along
    // the top edge is (750, 0). Drawn 400 wide, a screen pixel covers 7.5 picture pixels, and 20
    // allows between two and three of them.
    QVERIFY2(std::abs(middle.x - 1500) <= 20 && std::abs(middle.y - 500) <= 20, "the drag follows the pointer");
    QVERIFY2(std::abs(quarter.x - 750) <= 20 && quarter.y == 0, "the drag follows the pointer");
}

void NetPreviewTest::refusedParameters_showTheConversionsReason_data()
{
    QTest::addColumn<vemora::NetParameters>("params");
    using vemora::GrowthType;
    // The area of 3200 would fit the width of 4000 but not the height of 3000, so this row depends
    // on the shorter side being checked as well.
    QTest::newRow("detail area larger than the picture") << params_of({2000, 1500}, 3200, 40, GrowthType::Exponential, 1.5);
    // Half of the 400-pixel detail area is 200, so around x = 50 it would reach 150 pixels past
    // the left border.
    QTest::newRow("centre too near the border") << params_of({50, 1500}, 400, 40, GrowthType::Exponential, 1.5);
    QTest::newRow("first row 0") << params_of({2000, 1500}, 400, 0, GrowthType::Linear, 2);
    QTest::newRow("shrinking factor") << params_of({2000, 1500}, 400, 40, GrowthType::Exponential, 0.5);
    // params_of has no argument for layer_to_put, so it is set afterwards. The other values are
    // kept small so that five rows are not enough.
    vemora::NetParameters limited = params_of({2000, 1500}, 10, 1, GrowthType::Linear, 1);
    limited.layer_to_put = 5;
    QTest::newRow("more rows than the limit") << limited;
}

void NetPreviewTest::refusedParameters_showTheConversionsReason()
{
    QFETCH(vemora::NetParameters, params);
    // The expected text comes from the validation itself and not from a copy written here, so the
    // caption and the check cannot drift apart unnoticed.
    const std::string reason = vemora::problem_text(vemora::validate_net_parameters(kPhotoFull, params));
    // Confirms that the row really is refused. An accepted set would have no reason to compare the
    // caption with.
    QVERIFY(!reason.empty());
    NetPreview preview;
    show_at(preview, {480, 400});
    preview.set_picture(to_qimage(vemora::testing::make_photo_like(400, 300)), kPhotoFull);
    preview.set_parameters(photo_base(), vemora::ColourMode::MaxColor);
    const QImage accepted = shown(preview);

    preview.set_parameters(params, vemora::ColourMode::MaxColor);
    QCOMPARE(preview.status_text(), QString::fromStdString(reason));
    // The net accepted before must not stay on screen as if it belonged to the refused values.
    // Going back to good values afterwards has to restore the first picture exactly.
    QVERIFY(shown(preview) != accepted);

    preview.set_parameters(photo_base(), vemora::ColourMode::MaxColor);
    QCOMPARE(shown(preview), accepted);
}

void NetPreviewTest::caption_notesValuesUsedDifferently_data()
{
    QTest::addColumn<vemora::NetParameters>("params");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    using vemora::GrowthType;
    // Both values differ from what is typed: no first row is given, so 2 is used and marked as the
    // default, and an increment of 0.3 is raised to 1 pixel, because whole pixels are used and
    // truncation alone would give 0.
    const vemora::NetParameters untypedRow = params_of({2000, 1500}, 400, std::nullopt, GrowthType::Linear, 0.3);
    QTest::newRow("default row, fractional increment")
        << untypedRow << false << QStringList{"first row 2 (default)", "increment 0.3 → 1 pixel"} << QStringList{};
    QTest::newRow("the same in German")
        << untypedRow << true << QStringList{"erste Reihe 2 (Standard)", "Zuwachs 0.3 → 1 Pixel"} << QStringList{"first row"};
    // Real numbers with the point the field takes, in German too.
    const vemora::NetParameters fractional = params_of({2000, 1500}, 400, 30, GrowthType::Linear, 2.7);
    QTest::newRow("a real number and a plural, in English")
        << fractional << false << QStringList{"increment 2.7 → 2 pixels"} << QStringList{"2,7"};
    QTest::newRow("a real number and a plural, in German")
        << fractional << true << QStringList{"Zuwachs 2.7 → 2 Pixel"} << QStringList{"2,7"};
    // 12.7 becomes 12, not 13: the fraction is cut off, not rounded. With the first row typed, the
    // word "default" must not appear either.
    QTest::newRow("increment truncated to whole pixels")
        << params_of({2000, 1500}, 400, 30, GrowthType::Linear, 12.7) << false << QStringList{"increment 12.7 → 12 pixels"}
        << QStringList{"default"};
    QTest::newRow("whole increment, typed row: nothing to note")
        << params_of({2000, 1500}, 400, 30, GrowthType::Linear, 12) << false << QStringList{}
        << QStringList{"default", "increment", "approximate"};
    // A factor is not reduced to whole pixels, so 1.3 stays 1.3 and there is no difference to
    // mention. Only the first row left untyped earns a note.
    QTest::newRow("a factor is used as typed")
        << params_of({2000, 1500}, 400, std::nullopt, GrowthType::Exponential, 1.3) << false
        << QStringList{"first row 2 (default)"} << QStringList{"increment"};
}

void NetPreviewTest::caption_notesValuesUsedDifferently()
{
    QFETCH(vemora::NetParameters, params);
    QFETCH(bool, german);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Has to outlive every use of the preview below, since the translation applies only as long as
    // this object exists.
    const InstalledTranslation installed(german ? "vemora_de" : "");
    NetPreview preview;
    // The widget is never shown here: the caption can be read from status_text() without a window,
    // so no size or exposure has to be waited for.
    preview.set_picture(solid({400, 300}, Qt::gray), kPhotoFull);
    preview.set_german(german);
    preview.set_parameters(params, vemora::ColourMode::Average);
    const QString caption = preview.status_text();
    for (const QString &note : present)
        QVERIFY2(caption.contains(note), qPrintable(caption));
    for (const QString &note : absent)
        QVERIFY2(!caption.contains(note), qPrintable(caption));
}

void NetPreviewTest::caption_countsRowsAndBlocks_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("counts");
    QTest::newRow("English") << false << "%1 rows, %2 blocks";
    QTest::newRow("German") << true << QString::fromUtf8("%1 Reihen, %2 Blöcke");
}

void NetPreviewTest::caption_countsRowsAndBlocks()
{
    QFETCH(bool, german);
    QFETCH(QString, counts);
    const vemora::NetParameters params = params_of({2000, 1500}, 100, 6, vemora::GrowthType::Linear, 3);
    const vemora::Result<vemora::NetPlan> checked = vemora::validate_net_parameters(kPhotoFull, params);
    QVERIFY(checked.ok());
    const vemora::NetPlan &plan = checked.value();
    // The expected text is put together below from exactly two groups of digits, which is right
    // only from 1,000 to 999,999. Changing the parameters may move the count out of that range,
    // and this check then says so.
    QVERIFY2(plan.blocks >= 1000 && plan.blocks < 1'000'000, "the count shows one thousands separator");
    // The remainder is padded to three digits: 12045 splits into 12 and 45, and without the
    // padding it would read 12,45 and not 12,045.
    const QString thousands = QString::number(plan.blocks / 1000), rest = QString::number(plan.blocks % 1000).rightJustified(3, '0');
    // German has no group separator: a point would read as the decimal point.
    const QString blocks = thousands + (german ? "" : ",") + rest;

    const InstalledTranslation installed(german ? "vemora_de" : "");
    NetPreview preview;
    preview.set_picture(solid({400, 300}, Qt::gray), kPhotoFull);
    preview.set_german(german);
    preview.set_parameters(params, vemora::ColourMode::MaxColor);
    // The counts only have to open the caption, as notes on individual values may follow them. The
    // first arg() fills %1 with the rows, the second fills %2 with the blocks already grouped as
    // text.
    QVERIFY2(preview.status_text().startsWith(counts.arg(plan.rings).arg(blocks)), qPrintable(preview.status_text()));
}

// One rule a language for every count the window writes: English groups
// with commas, German writes no group separator; the plural form is the
// translation's, English's from its plural file; a real number keeps its point.
void NetPreviewTest::counts_takeTheirLanguagesPluralAndGrouping_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("rows");
    // In both arrays index 0 is the text for blocks and index 1 the text for rows, the order in
    // which the loop below passes them to the columns.
    struct Row {
        qint64 count;
        const char *english[2];
        const char *german[2];
    };
    // 0, 1 and 2 cover the plural forms, with 0 taking the plural in both languages. 1000 is the
    // smallest count with a separator in English, and the nine-digit one needs two.
    const Row rows[] = {
        {0, {"0 blocks", "0 rows"}, {"0 Blöcke", "0 Reihen"}},
        {1, {"1 block", "1 row"}, {"1 Block", "1 Reihe"}},
        {2, {"2 blocks", "2 rows"}, {"2 Blöcke", "2 Reihen"}},
        {1000, {"1,000 blocks", "1,000 rows"}, {"1000 Blöcke", "1000 Reihen"}},
        {268435456, {"268,435,456 blocks", "268,435,456 rows"}, {"268435456 Blöcke", "268435456 Reihen"}},
    };
    for (const Row &row : rows) {
        QTest::addRow("English %lld", row.count)
            << QString() << row.count << QString::fromUtf8(row.english[0]) << QString::fromUtf8(row.english[1]);
        QTest::addRow("German %lld", row.count)
            << "vemora_de" << row.count << QString::fromUtf8(row.german[0]) << QString::fromUtf8(row.german[1]);
    }
}

void NetPreviewTest::counts_takeTheirLanguagesPluralAndGrouping()
{
    QFETCH(QString, translation);
    QFETCH(qint64, count);
    QFETCH(QString, blocks);
    QFETCH(QString, rows);
    // Installed before of_translation() is called, so that the numbers are made for the language
    // of this row.
    const InstalledTranslation installed(translation);
    const vemora::ShownNumbers numbers = vemora::ShownNumbers::of_translation();
    // The context and the source text together are the key a translation is looked up by. Both
    // must match the translation files letter for letter, or the plural forms are not found.
    QCOMPARE(numbers.counted("NetPreview", "%1 block(s)", count), blocks);
    QCOMPARE(numbers.counted("NetPreview", "%1 row(s)", count), rows);
    QCOMPARE(vemora::ShownNumbers::real(2.7), QString("2.7"));
}

void NetPreviewTest::colours_followTheModeAndSayTheyAreApproximate()
{
    // Three red columns to one blue: a block's average is (191, 0, 63),
    // its most frequent colour red, and any one of its colours red or blue.
    QImage stripes(200, 200, QImage::Format_RGB888);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y)
            stripes.setPixelColor(x, y, x % 4 < 3 ? QColor(Qt::red) : QColor(Qt::blue));
    // Three quarters of 255 is 191.25 and one quarter is 63.75; cut to whole numbers they give 191
    // and 63. Neither stripe has this colour, so finding it proves that an average was drawn.
    const QColor average(191, 0, 63);
    NetPreview preview;
    show_at(preview, {200, 480}); // the copy shown at its own size, pixel for pixel
    preview.set_picture(stripes, {2000, 2000});
    // Sets the same net each time and varies only the mode, so differences between the returned
    // pictures come from the colouring alone.
    auto show_mode = [&](vemora::ColourMode mode) {
        preview.set_parameters(params_of({1000, 1000}, 200, 400, vemora::GrowthType::Exponential, 2), mode);
        return shown(preview);
    };

    // Taken with colours off. It serves as the count of blue to compare with further down, and as
    // the picture that must come back at the end.
    const QImage plain = show_mode(vemora::ColourMode::Average);
    QVERIFY(!preview.status_text().contains("approximate"));
    QCOMPARE(count_colour(plain, average), 0);

    preview.set_show_colours(true);
    // The copy fills 200 x 200 = 40000 screen pixels, so more than 5000 means over an eighth of it
    // is painted in exactly the average.
    QVERIFY2(count_colour(show_mode(vemora::ColourMode::Average), average) > 5000, "blocks show their average");
    QVERIFY(preview.status_text().endsWith("mosaic colours approximate"));

    const QImage most = show_mode(vemora::ColourMode::MaxColor);
    QCOMPARE(count_colour(most, average), 0);
    // Red wins three to one, so blocks lose their blue stripes. The limit is half the earlier blue
    // and not zero, which leaves room for places where the picture itself still shows.
    QVERIFY2(count_colour(most, Qt::blue) < count_colour(plain, Qt::blue) / 2, "blocks show their most frequent colour");

    const QImage random = show_mode(vemora::ColourMode::Random);
    QCOMPARE(count_colour(random, average), 0);
    // Red and blue together must cover over 30000 of the 40000 pixels. A random choice picks a
    // colour that occurs in the block, so blends of the two would lower this sum.
    QVERIFY2(count_colour(random, Qt::red) + count_colour(random, Qt::blue) > 30000, "blocks show one of their colours");
    preview.set_show_colours(false);
    preview.set_show_colours(true);
    // Switching the colours off and on must give the same picture: the random choices are
    // repeatable, and the blocks do not flicker between repaints.
    QCOMPARE(shown(preview), random);

    {
        // The inner scope limits how long German is installed. The caption has to follow without
        // the parameters being set again, and to return to English once the scope ends.
        const InstalledTranslation installed("vemora_de");
        QVERIFY(preview.status_text().endsWith(QString::fromUtf8("Mosaikfarben angenähert")));
    }
    QVERIFY(preview.status_text().endsWith("mosaic colours approximate"));
    preview.set_show_colours(false);
    // The plain picture was taken in Average and the mode is now Random, so this also shows that
    // the mode has no effect while colours are off.
    QCOMPARE(shown(preview), plain);
}

void NetPreviewTest::sketch_keepsEveryRingAndBuildsWithinItsBudget_data()
{
    QTest::addColumn<vemora::NetParameters>("params");
    QTest::addColumn<bool>("everyBlockBuilt");
    using vemora::GrowthType;
    QTest::newRow("a net within the budget is built whole")
        << params_of({6000, 4500}, 100, 33, GrowthType::Exponential, 1) << true;
    // A factor of 1 keeps the blocks from growing, so a narrow first row leads to millions of
    // them, far more than may be built.
    QTest::newRow("twelve million blocks: outlines for the thin rings")
        << params_of({6000, 4500}, 100, 3, GrowthType::Exponential, 1) << false;
    QTest::newRow("slowly growing blocks: the widest are built")
        << params_of({6000, 4500}, 0, 2, GrowthType::Exponential, 1.01) << false;
}

void NetPreviewTest::sketch_keepsEveryRingAndBuildsWithinItsBudget()
{
    QFETCH(vemora::NetParameters, params);
    QFETCH(bool, everyBlockBuilt);
    const vemora::ImageSize full{9000, 12000}; // a 108-megapixel picture
    const vemora::preview::NetSketch sketch = vemora::preview::sketch_net(full, params);
    QVERIFY2(!sketch.problem, sketch.problem ? sketch.problem->text().c_str() : "");
    // One more layer than there are rings: entry 0 is not counted as a ring, which is why the loop
    // below starts at 1. A ring whose blocks are not built still keeps its entry.
    QCOMPARE(static_cast<int>(sketch.layers.size()), sketch.plan.rings + 1);
    QCOMPARE(sketch.built.size(), sketch.layers.size());

    std::int64_t built = 0;
    // The starting values make the last check hold when one of the groups is empty. If every ring
    // is built, widestUnbuilt stays 0 and lies below any width.
    int widestUnbuilt = 0, narrowestBuilt = std::numeric_limits<int>::max();
    for (std::size_t k = 1; k < sketch.layers.size(); ++k) {
        const vemora::LayerRecord &ring = sketch.layers[k];
        built += static_cast<std::int64_t>(ring.rect_list.size());
        // A ring marked as not built must hold no blocks at all; half-filled rings are not
        // allowed.
        QVERIFY(sketch.built[k] || ring.rect_list.empty());
        // The reference selects which extreme this ring may move: a built ring can lower
        // narrowestBuilt, an unbuilt one can raise widestUnbuilt. With unbuilt widths 3 and 4 and
        // built widths 5 and 9 the final check compares 4 with 5 and passes; a built ring of width
        // 3 would make it fail.
        int &extreme = sketch.built[k] ? narrowestBuilt : widestUnbuilt;
        extreme = sketch.built[k] ? std::min(extreme, ring.pixel_width_int) : std::max(extreme, ring.pixel_width_int);
    }
    QVERIFY(built <= vemora::preview::kBlockBudget);
    // Checks both directions: a net that fits must be complete, and one that does not fit must
    // really have been cut short, or its row would test nothing.
    QCOMPARE(built == sketch.plan.blocks, everyBlockBuilt);
    QVERIFY2(widestUnbuilt <= narrowestBuilt, "no ring is left out for a ring of narrower blocks");
}

void NetPreviewTest::noPicture_saysWhatToDo_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << false << "" << "Choose a picture to see its net here.";
    QTest::newRow("German") << true << "" << QString::fromUtf8("Wählen Sie ein Bild, um hier sein Netz zu sehen.");
    // A non-empty reason takes the place of the prompt and is shown word for word.
    QTest::newRow("a reason is shown instead") << false << "The file \"x.png\" does not exist." << "The file \"x.png\" does not exist.";
}

void NetPreviewTest::noPicture_saysWhatToDo()
{
    QFETCH(bool, german);
    QFETCH(QString, reason);
    QFETCH(QString, caption);
    const InstalledTranslation installed(german ? "vemora_de" : "");
    NetPreview preview;
    show_at(preview, {300, 200});
    preview.set_german(german);
    preview.set_parameters(photo_base(), vemora::ColourMode::MaxColor);
    preview.set_picture(solid({400, 300}, Qt::red), kPhotoFull);
    // Shows that the expected caption was not there already, so its appearance below is the work
    // of clear_picture().
    QVERIFY(preview.status_text() != caption);

    preview.clear_picture(reason);
    QCOMPARE(preview.status_text(), caption);
    QCOMPARE(count_colour(shown(preview), Qt::red), 0);
    QSignalSpy chosen(&preview, &NetPreview::centre_chosen);
    // With no picture there is nothing to map a position onto, so a press in the middle of the
    // widget must stay silent.
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(chosen.count(), 0);
}

void NetPreviewTest::loading_scalesDownAndKeepsTheFullSize_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("scaled");
    // The longer side is brought down to 1600 and the other follows: 4000 x 1000 shrinks by 0.4 to
    // 1600 x 400. In the next row 900 * 1600 / 2700 is 533.3, which becomes 533.
    QTest::newRow("wide, scaled down") << QSize(4000, 1000) << QSize(1600, 400);
    QTest::newRow("tall, scaled down") << QSize(900, 2700) << QSize(533, 1600);
    QTest::newRow("small, never enlarged") << QSize(300, 200) << QSize(300, 200);
}

void NetPreviewTest::loading_scalesDownAndKeepsTheFullSize()
{
    QFETCH(QSize, full);
    QFETCH(QSize, scaled);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    // cv::Mat takes rows before columns, so the height comes first. The Scalar is blue, green,
    // red: (40, 90, 200) must come back from the loader as QColor(200, 90, 40).
    vemora::testing::save_picture(path.toStdString(), cv::Mat(full.height(), full.width(), CV_8UC3, cv::Scalar(40, 90, 200)));

    const PreviewPicture loaded = load_preview_picture(path);
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    // The full size must be that of the file and not of the scaled copy, since positions and nets
    // are worked out in full-size pixels.
    QCOMPARE(loaded.full.width, full.width());
    QCOMPARE(loaded.full.height, full.height());
    QCOMPARE(loaded.scaled.size(), scaled);
    // Red and blue stay where they are.
    QCOMPARE(loaded.scaled.pixelColor(loaded.scaled.width() / 2, loaded.scaled.height() / 2), QColor(200, 90, 40));
}

void NetPreviewTest::loading_missingFile_reportsTheDecodersMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone.png");
    const PreviewPicture loaded = load_preview_picture(path);
    QCOMPARE(loaded.error, QString::fromStdString(vemora::problem_text(vemora::decode_picture(path.toStdString()))));
    // Two empty strings would pass the comparison above, so this makes sure that there is a
    // message at all.
    QVERIFY(!loaded.error.isEmpty());
    QVERIFY(loaded.scaled.isNull());
}

QTEST_MAIN(NetPreviewTest)
#include "net_preview_test.moc"
