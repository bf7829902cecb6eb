// SPDX-License-Identifier: GPL-3.0-or-later
// The net preview inside the window: the picture loads off the window's
// thread when the image field names it and the Preview tab comes forward;
// every field and radio reaches the preview as Convert would read it, and
// whatever Convert refuses the preview refuses in the same words; a press
// on the preview writes the centre; a picture named earlier but loaded
// later is not shown.
#include "preview/net_preview.h"
#include "support/picture_factory.h"
#include "window_test_support.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>

// Types into a real MyMainWindow and compares the caption of the preview inside it with one taken
// from a separate NetPreview, or with the message Convert gives for the same form. initTestCase
// writes the pictures to a temporary directory that the tests and their data rows name by path.
// Pictures load on another thread, so captions that depend on a load are compared with retries
// while the event loop runs. Each test builds its own window, so no form text carries over.
Q_DECLARE_METATYPE(vemora::NetParameters)

class PreviewLinkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void previewTab_sitsBesideTheHelp();
    void choosingAPicture_loadsItAndBringsThePreviewForward();
    void form_reachesThePreviewAsConvertReadsIt_data();
    void form_reachesThePreviewAsConvertReadsIt();
    void previewAndConvert_giveOneVerdict_data();
    void previewAndConvert_giveOneVerdict();
    void pressOnThePreview_writesTheCentre();
    void laterPicture_winsOverAnEarlierSlowerOne();
    void unreadablePicture_showsWhy();

private:
    QTemporaryDir pictures;
};

namespace {

NetPreview *preview_of(const MyMainWindow &window)
{
    return window.findChild<NetPreview *>("preview");
}

QString picture_path(const QTemporaryDir &pictures, const char *name)
{
    return pictures.filePath(name);
}

// What a preview of its own says for this picture and these parameters.
QString expected_caption(const QString &picture, const vemora::NetParameters &params,
                         vemora::ColourMode mode = vemora::ColourMode::MaxColor)
{
    NetPreview reference;
    // Loads in the calling thread, so the caption is complete when this function returns and can
    // be the fixed side of a retried comparison.
    const PreviewPicture loaded = load_preview_picture(picture);
    reference.set_picture(loaded.scaled, loaded.full);
    reference.set_parameters(params, mode);
    return reference.status_text();
}

// Takes the numbers in the order of the form's fields, so a row's text and its expected parameters
// can be read side by side. An empty first row field corresponds to std::nullopt, and growth left
// out means exponential, which is what the window must use when no radio has been clicked.
vemora::NetParameters net(int x, int y, int detail, double increment, std::optional<int> firstRow,
                          vemora::GrowthType growth = vemora::GrowthType::Exponential)
{
    vemora::NetParameters params;
    params.center = {x, y};
    params.det_area_size = detail;
    params.increment = increment;
    params.first_row = firstRow;
    params.growth_type = growth;
    return params;
}

} // namespace

void PreviewLinkTest::initTestCase()
{
    QVERIFY(pictures.isValid());
    vemora::testing::save_picture(picture_path(pictures, "photo.png").toStdString(),
                                  vemora::testing::make_photo_like(400, 300));
    vemora::testing::save_picture(picture_path(pictures, "other.png").toStdString(),
                                  vemora::testing::make_photo_like(320, 480, 2));
    // At 5000 x 4000 this has 20,000,000 pixels against 153,600 in other.png, about 130 times as
    // many; laterPicture_winsOverAnEarlierSlowerOne needs that gap for its first load to end after
    // its second.
    vemora::testing::save_picture(picture_path(pictures, "large.png").toStdString(),
                                  vemora::testing::make_photo_like(5000, 4000, 3));
}

void PreviewLinkTest::previewTab_sitsBesideTheHelp()
{
    MyMainWindow window;
    auto *tabs = window.findChild<QTabWidget *>("tabs_side");
    NetPreview *preview = preview_of(window);
    QVERIFY(preview);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("Help"));
    QCOMPARE(tabs->tabText(1), QString("Preview"));
    QVERIFY(tabs->widget(1)->isAncestorOf(preview));
    QVERIFY(tabs->widget(0)->isAncestorOf(window.findChild<QWidget *>("textBrowser")));
    // The help shows until a picture is chosen; the preview says what Convert would.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(preview->status_text(), QString("Please select image to proceed..!"));
}

void PreviewLinkTest::choosingAPicture_loadsItAndBringsThePreviewForward()
{
    MyMainWindow window;
    auto *tabs = window.findChild<QTabWidget *>("tabs_side");
    fill_form(window, {picture_path(pictures, "photo.png"), "200", "150", "40", "1.2", "4"});
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QTRY_COMPARE(preview_of(window)->status_text(),
                 expected_caption(picture_path(pictures, "photo.png"), net(200, 150, 40, 1.2, 4)));

    // An emptied field takes the picture away again.
    field(window, "textEdit_select_img")->clear();
    QTRY_COMPARE(preview_of(window)->status_text(), QString("Please select image to proceed..!"));
}

void PreviewLinkTest::form_reachesThePreviewAsConvertReadsIt_data()
{
    QTest::addColumn<FormInput>("input");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<vemora::NetParameters>("params");
    const QString photo = picture_path(pictures, "photo.png");
    const auto linear = vemora::GrowthType::Linear;
    QTest::newRow("typed values") << FormInput{photo, "100", "120", "30", "1.3", "3"} << ""
                                  << net(100, 120, 30, 1.3, 3);
    // Blanks, tabs and line breaks around a number must be dropped: " 100\n" is expected to arrive
    // as 100, giving the same parameters as the row above.
    QTest::newRow("blanks around numbers") << FormInput{photo, " 100\n", "120 ", "\t30", "1.3 ", " 3"} << ""
                                           << net(100, 120, 30, 1.3, 3);
    QTest::newRow("no first row") << FormInput{photo, "100", "120", "30", "1.3", ""} << ""
                                  << net(100, 120, 30, 1.3, std::nullopt);
    QTest::newRow("linear growth") << FormInput{photo, "100", "120", "30", "2.7", "3"} << "radio_growth_linear"
                                   << net(100, 120, 30, 2.7, 3, linear);
    // The 5 lies nearer the left edge than half the detail of 30, yet the expected parameters keep
    // it: reading the form must not move the centre.
    QTest::newRow("centre past the edge") << FormInput{photo, "5", "120", "30", "1.3", "3"} << ""
                                          << net(5, 120, 30, 1.3, 3);
}

void PreviewLinkTest::form_reachesThePreviewAsConvertReadsIt()
{
    QFETCH(FormInput, input);
    QFETCH(QString, radio);
    QFETCH(vemora::NetParameters, params);
    MyMainWindow window;
    // A simulated click lands in the middle of the widget, so the window is shown first for its
    // layout to give the radio its place and size.
    window.show();
    fill_form(window, input);
    if (!radio.isEmpty())
        QTest::mouseClick(window.findChild<QRadioButton *>(radio), Qt::LeftButton);
    // QTRY_COMPARE evaluates both sides on each try, so a new reference preview is built and
    // loaded each time, from the row's own picture path.
    QTRY_COMPARE(preview_of(window)->status_text(), expected_caption(input.image, params));
}

void PreviewLinkTest::previewAndConvert_giveOneVerdict_data()
{
    QTest::addColumn<FormInput>("input");
    QTest::addColumn<bool>("german");
    const QString photo = picture_path(pictures, "photo.png"); // 400 x 300
    // Apart from the last, the rows spoil one setting of the same form, so a refusal has one
    // cause. In the last the centre 200, 150 is the exact middle and the detail of 310 exceeds the
    // height of 300, so its size alone is at fault.
    const std::vector<std::pair<const char *, FormInput>> rows{
        {"no picture", FormInput{"", "100", "120", "30", "1.3", "3"}},
        {"picture missing", FormInput{photo + ".gone", "100", "120", "30", "1.3", "3"}},
        {"centre empty", FormInput{photo, "", "", "30", "1.3", "3"}},
        {"centre negative", FormInput{photo, "-5", "120", "30", "1.3", "3"}},
        {"detail empty", FormInput{photo, "100", "120", "", "1.3", "3"}},
        {"detail not a number", FormInput{photo, "100", "120", "3x", "1.3", "3"}},
        {"increment empty", FormInput{photo, "100", "120", "30", "", "3"}},
        {"increment with a comma", FormInput{photo, "100", "120", "30", "1,5", "3"}},
        {"first row negative", FormInput{photo, "100", "120", "30", "1.3", "-2"}},
        {"factor zero", FormInput{photo, "100", "120", "30", "0", "3"}},
        {"first row zero", FormInput{photo, "100", "120", "30", "1.3", "0"}},
        {"centre outside", FormInput{photo, "500", "120", "30", "1.3", "3"}},
        {"detail too large", FormInput{photo, "200", "150", "310", "1.3", "3"}},
    };
    // Runs the 13 inputs in both languages, 26 rows in all, so a message translated for Convert
    // but not for the preview shows up as a mismatch.
    for (const bool german : {false, true}) {
        for (const auto &[name, input] : rows)
            QTest::addRow("%s%s", name, german ? ", German" : "") << input << german;
    }
}

void PreviewLinkTest::previewAndConvert_giveOneVerdict()
{
    QFETCH(FormInput, input);
    QFETCH(bool, german);
    QTemporaryDir output;
    MyMainWindow window;
    if (german)
        window.german_lang_application(nullptr);
    MessageLog log(window);
    window.output_dir = output.path();
    fill_form(window, input);
    // Watches before the click so that an early run_ended is not missed. Inputs refused at once
    // start no run, and waiting for one would use up the full 60,000 ms and fail, which is why
    // is_converting is asked first.
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    // The input checks refuse at once; the net's check refuses from the run.
    if (window.is_converting())
        QVERIFY(ended.wait(60'000));
    QCOMPARE(log.messages.size(), 1);
    const QString refusal = log.messages.front();
    QTRY_COMPARE(preview_of(window)->status_text(), refusal);
    QCOMPARE(preview_of(window)->accessibleDescription(), refusal);
}

void PreviewLinkTest::pressOnThePreview_writesTheCentre()
{
    MyMainWindow window;
    fill_form(window, {picture_path(pictures, "photo.png"), "200", "150", "40", "1.2", "4"});
    // Sends the signal in place of a mouse press, so only the window's answer is under test. The
    // fields are then compared without a retry, which requires the window to write them before
    // emit returns.
    emit preview_of(window)->centre_chosen({37, 251});
    QCOMPARE(field(window, "textEdit_select_center_x")->toPlainText(), QString("37"));
    QCOMPARE(field(window, "textEdit_select_center_y")->toPlainText(), QString("251"));
    QCOMPARE(window.center, (vemora::Point{37, 251}));
    QTRY_COMPARE(preview_of(window)->status_text(),
                 expected_caption(picture_path(pictures, "photo.png"), net(37, 251, 40, 1.2, 4)));
}

void PreviewLinkTest::laterPicture_winsOverAnEarlierSlowerOne()
{
    MyMainWindow window;
    fill_form(window, {picture_path(pictures, "large.png"), "160", "240", "30", "1.2", "4"});
    field(window, "textEdit_select_img")->setPlainText(picture_path(pictures, "other.png"));
    const QString other = expected_caption(picture_path(pictures, "other.png"), net(160, 240, 30, 1.2, 4));
    QTRY_COMPARE(preview_of(window)->status_text(), other);
    // The large picture's load ends later; it must not replace the other.
    QThreadPool::globalInstance()->waitForDone();
    // waitForDone runs no event loop, so a result queued for the window's thread is delivered only
    // here; without this step the last comparison could pass before the late picture had arrived.
    QCoreApplication::processEvents();
    QCOMPARE(preview_of(window)->status_text(), other);
}

void PreviewLinkTest::unreadablePicture_showsWhy()
{
    MyMainWindow window;
    field(window, "textEdit_select_img")->setPlainText(picture_path(pictures, "missing.png"));
    // The other fields are empty, so the complaint about the picture has to come before any about
    // them.
    QTRY_VERIFY2(preview_of(window)->status_text().contains("does not exist"),
                 qPrintable(preview_of(window)->status_text()));
}

QTEST_MAIN(PreviewLinkTest)
#include "preview_link_test.moc"
