// SPDX-License-Identifier: GPL-3.0-or-later
// The form's part on its own, over a few fields and radios of its own: the
// mode and growth its radios choose, said by its signals; Convert's input
// checks in their order; and the request the fields make, which changes
// nothing in them; the fields fitted to a chosen picture once it loads,
// and the increment that follows a switch of growth.
#include "window/window_form.h"
#include "window/main_window.h"

#include "util/number_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

// Drives a WindowForm through a handful of bare widgets and reads back its answers, its signals
// and the field texts. A test types raw text with Form::fill or checks a radio, calls the part
// itself as the window would, and compares the result with what was typed. A checked radio is
// followed by take_checked_mode or take_checked_growth before its choice is looked at. Tests share
// just the temporary directory and the path made in initTestCase; a new Form per test function, or
// per data row, keeps one test's typing out of the next. Picture sizes are handed in by the tests,
// so no picture is decoded.
Q_DECLARE_METATYPE(vemora::ColourMode)
Q_DECLARE_METATYPE(vemora::GrowthType)

namespace {

// The controls the part reads, in a widget of their own.
struct Form {
    // Declared first so that it is destroyed last: the radios and check boxes below are members as
    // well as its children, and they must take themselves off its child list before it deletes
    // what is left there.
    QWidget owner;
    QTextEdit image, x, y, detail, increment, firstRow;
    // Index i belongs to row i of colour_mode_rows(), which the tests rely on when they pick a
    // radio by index. The buttons are on the heap and owned by owner, so nothing here deletes
    // them.
    std::vector<QRadioButton *> colours;
    QRadioButton linear{&owner}, exponential{&owner};
    QCheckBox stripMetadata{&owner}, svgDetailImage{&owner};
    // All the radios share one parent, and Qt would treat them as a single exclusive set. Two
    // groups keep a choice of growth from unchecking the colour mode.
    QButtonGroup colourGroup, growthGroup;
    // Declared last, so it goes first, while the controls it was given pointers to still exist.
    std::unique_ptr<WindowForm> part;

    Form()
    {
        for (std::size_t i = 0; i < vemora::colour_mode_rows().size(); ++i) {
            colours.push_back(new QRadioButton(&owner));
            colourGroup.addButton(colours.back());
        }
        // No radio is checked here, neither colour nor growth:
        // radios_sayTheModeAndGrowthTheyChoose needs a form where nothing is chosen yet.
        growthGroup.addButton(&linear);
        growthGroup.addButton(&exponential);
        // Built once colours is full, since the list is handed over here. The members are matched
        // by position, so two text fields swapped in this list would still compile.
        part = std::make_unique<WindowForm>(
            FormFields{&image, &x, &y, &detail, &increment, &firstRow, colours, &linear, &exponential,
                       &stripMetadata, &svgDetailImage});
    }

    // Puts the texts in exactly as given, spaces and line breaks included, so that trimming is
    // left to the part. The order is the one the rows of checks_nameTheFirstFailingField_data use:
    // image, x, y, detail, increment, first row.
    void fill(const QString &path, const QString &cx, const QString &cy, const QString &size, const QString &inc,
              const QString &first)
    {
        image.setPlainText(path);
        x.setPlainText(cx);
        y.setPlainText(cy);
        detail.setPlainText(size);
        increment.setPlainText(inc);
        firstRow.setPlainText(first);
    }
};

} // namespace

class WindowFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and a failure in it keeps them from running.
    void initTestCase();
    void radios_sayTheModeAndGrowthTheyChoose();
    // Qt Test pairs this with the slot of the same name without _data and runs that one once per
    // row.
    void checks_nameTheFirstFailingField_data();
    void checks_nameTheFirstFailingField();
    void request_carriesTheFieldsAndChangesNothing();
    void refusal_quotesANumberPastTheIntRangeAsTyped();
    void chosenPicture_fitsTheFieldsOnceWhenLoaded();
    void growthSwitch_takesTheOtherDefaultAlong();
    void nextPicture_replacesDefaultsAndKeepsWhatWasTyped();
    void outputCheckBoxes_reachTheRequest();

private:
    // Removes the directory and the file in it when the test object is destroyed.
    QTemporaryDir dir;
    QString picture;
};

void WindowFormTest::initTestCase()
{
    // QSignalSpy stores a signal's arguments as QVariant, which needs both enums known to the
    // meta-type system before a spy is set on mode_changed or growth_changed.
    qRegisterMetaType<vemora::ColourMode>();
    qRegisterMetaType<vemora::GrowthType>();
    QVERIFY(dir.isValid());
    // Gives just the path; the file comes into being when it is opened below, and stays empty.
    picture = dir.filePath("photo.png");
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly)); // the checks ask only that it exists
}

void WindowFormTest::radios_sayTheModeAndGrowthTheyChoose()
{
    Form form;
    // The part has a mode and a growth before any radio is checked: the first row's mode, and
    // Exponential.
    QCOMPARE(form.part->mode(), vemora::colour_mode_rows().front().mode);
    QCOMPARE(form.part->growth(), vemora::GrowthType::Exponential);
    QSignalSpy modes(form.part.get(), &WindowForm::mode_changed);
    QSignalSpy growths(form.part.get(), &WindowForm::growth_changed);

    // Nothing checked: the part keeps what it had and says nothing.
    form.part->take_checked_mode();
    form.part->take_checked_growth();
    QCOMPARE(modes.size(), 0);
    QCOMPARE(growths.size(), 0);

    const std::vector<vemora::ColourModeRow> &rows = vemora::colour_mode_rows();
    // The first pass chooses the mode the part already has, and takeLast still needs a signal to
    // take: mode_changed is sent for each checked radio that is taken, even when the mode stays
    // the same.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        form.colours[i]->setChecked(true);
        form.part->take_checked_mode();
        QCOMPARE(form.part->mode(), rows[i].mode);
        QCOMPARE(modes.takeLast().at(0).value<vemora::ColourMode>(), rows[i].mode);
        // The name goes over with its length, so it need not end in a null character.
        QCOMPARE(WindowForm::mode_name(form.part->mode()), QString::fromLatin1(rows[i].name.data(),
                                                                               int(rows[i].name.size())));
    }
    // Linear comes first because the part starts at Exponential; this way both passes are a real
    // change.
    for (auto [radio, growth, name] : {std::tuple{&form.linear, vemora::GrowthType::Linear, "Linear"},
                                       std::tuple{&form.exponential, vemora::GrowthType::Exponential, "Exponential"}}) {
        radio->setChecked(true);
        form.part->take_checked_growth();
        QCOMPARE(form.part->growth(), growth);
        QCOMPARE(growths.takeLast().at(0).value<vemora::GrowthType>(), growth);
        QCOMPARE(WindowForm::growth_name(growth), QString(name));
    }
}

// Most rows leave the fields before the failing one good and some spoil a later one too, so the
// order of the checks is tested along with the texts. "no image" also has the centre "x", yet the
// missing image is what must be named.
void WindowFormTest::checks_nameTheFirstFailingField_data()
{
    QTest::addColumn<QStringList>("fields"); // image, x, y, detail, increment, first row
    QTest::addColumn<QString>("refusal");    // empty: passes
    // Stands for the real path, which the test puts in its place. "PICTURE.gone" thus becomes the
    // path of a file next to photo.png that does not exist.
    const QString p = "PICTURE";
    // Spaces and a line break around a number pass, and so does an empty first row, the one field
    // that may be left out.
    QTest::newRow("all good") << QStringList{p, " 80\n", "60", "20", "1.5", ""} << QString();
    QTest::newRow("no image") << QStringList{"", "x", "", "", "", ""} << "Please select image to proceed..!";
    QTest::newRow("missing image") << QStringList{p + ".gone", "", "", "", "", ""}
                                   << "Path of input image does not exists!";
    // A y of one space counts as empty, so this is a missing centre and not a bad number.
    QTest::newRow("no centre") << QStringList{p, "80", " ", "20", "2", ""}
                               << "Please select the center of detailed area..!";
    QTest::newRow("centre not a number") << QStringList{p, "8a", "60", "", "", "x"}
                                         << "Please provide numeric input in center x and center y..!";
    // The centre takes whole numbers: "6.0" is refused here, while "1.5" passes as an increment.
    QTest::newRow("centre y not a number") << QStringList{p, "80", "6.0", "", "", ""}
                                           << "Please provide numeric input in center x and center y..!";
    QTest::newRow("no detail") << QStringList{p, "80", "60", "", "", ""}
                               << "Please provide input the detail area sq size..!";
    // A sign is refused as not numeric, with no message of its own for negative sizes.
    QTest::newRow("detail not a number") << QStringList{p, "80", "60", "-2", "", ""}
                                         << "Please provide numeric input in detail area sq size..!";
    QTest::newRow("no increment") << QStringList{p, "80", "60", "20", "", ""}
                                  << "Please input the Pixel Incrementor..!";
    // The decimal mark is a point; a comma is refused.
    QTest::newRow("increment not a number") << QStringList{p, "80", "60", "20", "1,5", ""}
                                            << "Please provide numeric input in Pixel Incrementor..!";
    QTest::newRow("first row not a number")
        << QStringList{p, "80", "60", "20", "2", "four"}
        << "Please provide numeric input in resolution of the first row..!";
}

void WindowFormTest::checks_nameTheFirstFailingField()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, refusal);
    fields[0].replace("PICTURE", picture);
    Form form;
    form.fill(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    // Null means there is nothing to refuse. It becomes an empty string here to match the empty
    // refusal of the "all good" row.
    const char *said = form.part->input_refusal();
    QCOMPARE(said ? QString(said) : QString(), refusal);
}

// Each field has blanks around its number, so " 80\n" must arrive as 80 while the field itself
// still reads " 80\n" afterwards.
void WindowFormTest::request_carriesTheFieldsAndChangesNothing()
{
    Form form;
    form.fill(picture, " 80\n", "\n60 ", "  20", "1.5\t", " 4 ");
    form.linear.setChecked(true);
    form.part->take_checked_growth();
    // The last row, because the part starts with the first: a request that ignored the radios
    // would show.
    const std::size_t last = vemora::colour_mode_rows().size() - 1;
    form.colours[last]->setChecked(true);
    form.part->take_checked_mode();

    // Set up after the radios were taken, so it counts only what request() might send.
    QSignalSpy modes(form.part.get(), &WindowForm::mode_changed);
    // The path, the output folder, the keep flag and the layer come from these arguments, not from
    // the controls.
    const vemora::ConversionRequest request = form.part->request(picture, "out", true, 7);
    QCOMPARE(request.net.center, (vemora::Point{80, 60}));
    QCOMPARE(request.net.det_area_size, 20);
    QCOMPARE(request.net.increment, 1.5);
    QCOMPARE(request.net.first_row, std::optional<int>(4));
    QCOMPARE(request.net.growth_type, vemora::GrowthType::Linear);
    QCOMPARE(request.net.layer_to_put, 7);
    QCOMPARE(request.color_mode, vemora::colour_mode_rows()[last].mode);
    QCOMPARE(request.image_path, picture.toStdString());
    QCOMPARE(request.output_dir, std::string("out"));
    QVERIFY(request.keep_pictures);
    // The fields stay as typed; the part says nothing for a read.
    QCOMPARE(form.x.toPlainText(), QString(" 80\n"));
    QCOMPARE(form.firstRow.toPlainText(), QString(" 4 "));
    QCOMPARE(modes.size(), 0);
    QVERIFY(!form.part->request(picture, "out", false, 7).keep_pictures);
}

// The preview and Convert check the request's net: a detail size or centre
// too long for an int is quoted as it stands in its field.
void WindowFormTest::refusal_quotesANumberPastTheIntRangeAsTyped()
{
    Form form;
    // Past the int limit of 2147483647, so the number cannot be held in det_area_size. The message
    // must still show its digits, without the blanks typed around them.
    form.fill(picture, "246", "178", " 99999999999999\n", "1.5", "");
    vemora::ImageSize size;
    // Set by name because ImageSize has its height first; {493, 356} would describe an upright
    // picture.
    size.width = 493;
    size.height = 356;
    const std::string said =
        vemora::problem_text(vemora::validate_net_parameters(size, form.part->request(picture, "out", false, 7).net));
    // The limit of 356 is the shorter side of 493 x 356, as the area is a square.
    QCOMPARE(QString::fromStdString(said),
             QString("A detail area of 99999999999999 pixels is larger than the 493 x 356 picture. Choose a detail "
                     "area size of at most 356."));
    // The detail of 10 fits now, which leaves the centre's y as the one thing to complain of.
    form.fill(picture, "246", "9999999999", "10", "1.5", "");
    const std::string outside =
        vemora::problem_text(vemora::validate_net_parameters(size, form.part->request(picture, "out", false, 7).net));
    QVERIFY2(outside.find("around the centre (246, 9999999999)") != std::string::npos, outside.c_str());
}

// Only the picture chosen last fits the fields, once, as it is loaded;
// what changed is said for the status line.
void WindowFormTest::chosenPicture_fitsTheFieldsOnceWhenLoaded()
{
    Form form;
    form.fill(picture, "", "", "", "", "");
    vemora::ImageSize size;
    size.width = 300;
    size.height = 200;
    std::vector<vemora::gui::RunStatus> fitted;
    // A lambda called directly takes the struct as it is, so RunStatus needs no registration as
    // the enums do for the spies.
    connect(form.part.get(), &WindowForm::fitted,
            [&](const vemora::gui::RunStatus &status) { fitted.push_back(status); });

    form.part->picture_loaded(picture, size, false); // loaded, never chosen
    QVERIFY(form.x.toPlainText().isEmpty());
    form.part->picture_chosen(picture);
    form.part->picture_loaded("other.png", size, false); // an earlier choice's load
    QVERIFY(form.x.toPlainText().isEmpty());
    QVERIFY(fitted.empty());

    // The path matches the last choice, so the empty fields are filled: half of 300 x 200 is 150
    // and 100. The true passed here comes back as the status's video flag.
    form.part->picture_loaded(picture, size, true);
    QCOMPARE(form.x.toPlainText(), QString("150"));
    QCOMPARE(form.y.toPlainText(), QString("100"));
    QVERIFY(!form.detail.toPlainText().isEmpty());
    QVERIFY(!form.increment.toPlainText().isEmpty());
    QCOMPARE(fitted.size(), std::size_t(1));
    QVERIFY(fitted.front().kind == vemora::gui::RunStatus::Kind::PictureFitted);
    QVERIFY(fitted.front().filled);
    QVERIFY(fitted.front().video);

    // Loaded again (the same file read anew): what was typed since stays.
    form.x.setPlainText("7");
    // The load above used up the choice. Without another picture_chosen this one fits nothing and
    // sends no status.
    form.part->picture_loaded(picture, size, false);
    QCOMPARE(form.x.toPlainText(), QString("7"));
    QCOMPARE(fitted.size(), std::size_t(1));
}

// An increment is taken for a default by its text: if it reads as the other growth's default it is
// exchanged, and anything else is left alone. The growth must be taken first, as the part's own
// growth decides which default is wanted.
void WindowFormTest::growthSwitch_takesTheOtherDefaultAlong()
{
    Form form;
    form.linear.setChecked(true);
    form.part->take_checked_growth();
    const QString linearDefault = QString::fromStdString(vemora::number_text(vemora::default_increment(vemora::GrowthType::Linear)));
    const QString exponentialDefault = QString::fromStdString(vemora::number_text(vemora::default_increment(vemora::GrowthType::Exponential)));
    // The state just after a switch from Exponential to Linear, with the old default still in the
    // field.
    form.increment.setPlainText(exponentialDefault);
    form.part->suit_increment_to_growth();
    QCOMPARE(form.increment.toPlainText(), linearDefault);
    form.increment.setPlainText("2.75"); // typed: stays
    form.part->suit_increment_to_growth();
    QCOMPARE(form.increment.toPlainText(), QString("2.75"));
}

// After a 493 x 356 picture, a 4096 x 4096 one gets its own centre and
// detail area, not the first one's in its corner; a value typed stays.
void WindowFormTest::nextPicture_replacesDefaultsAndKeepsWhatWasTyped()
{
    Form form;
    form.fill(picture, "", "", "", "", "");
    std::vector<vemora::gui::RunStatus> fitted;
    connect(form.part.get(), &WindowForm::fitted,
            [&](const vemora::gui::RunStatus &status) { fitted.push_back(status); });
    vemora::ImageSize small;
    small.width = 493;
    small.height = 356;
    form.part->picture_chosen(picture);
    form.part->picture_loaded(picture, small, false);
    // Half of 493, rounded down.
    QCOMPARE(form.x.toPlainText(), QString("246"));
    const QString smallDetail = form.detail.toPlainText();
    form.increment.setPlainText("1.7"); // typed

    vemora::ImageSize large;
    large.width = 4096;
    large.height = 4096;
    // The same path again: choosing it anew is what allows another fit, and only the size handed
    // in differs.
    form.part->picture_chosen(picture);
    form.part->picture_loaded(picture, large, false);
    QCOMPARE(form.x.toPlainText(), QString("2048"));
    QCOMPARE(form.y.toPlainText(), QString("2048"));
    QVERIFY(form.detail.toPlainText() != smallDetail);
    QCOMPARE(form.increment.toPlainText(), QString("1.7"));
    QCOMPARE(fitted.size(), std::size_t(2));
    // Both flags are set at once: centre and detail were replaced, the typed 1.7 was kept.
    QVERIFY(fitted.back().replaced);
    QVERIFY(fitted.back().kept);
    QVERIFY(vemora::gui::status_text(fitted.back()).contains("the last picture's defaults replaced"));

    // A centre typed after that stays for the next picture where it fits.
    form.x.setPlainText("100");
    // Fields are judged one by one. The typed x of 100 lies within the 493 pixels and stays, while
    // y still holds the default 2048 and becomes 178, half of 356.
    form.part->picture_chosen(picture);
    form.part->picture_loaded(picture, small, false);
    QCOMPARE(form.x.toPlainText(), QString("100"));
    QCOMPARE(form.y.toPlainText(), QString("178"));
}

void WindowFormTest::outputCheckBoxes_reachTheRequest()
{
    Form form;
    // The fields are empty and no radio is checked; request() can be called all the same, since
    // input_refusal is a separate step.
    vemora::ConversionRequest request = form.part->request(picture, "out", false, 7);
    QVERIFY(!request.strip_metadata);
    QVERIFY(request.svg_detail == vemora::SvgDetail::Rects);
    form.stripMetadata.setChecked(true);
    form.svgDetailImage.setChecked(true);
    request = form.part->request(picture, "out", false, 7);
    QVERIFY(request.strip_metadata);
    QVERIFY(request.svg_detail == vemora::SvgDetail::Image);
    // The window's own boxes are off at start.
    MyMainWindow window;
    // These must be the boxes' object names in the window, since findChild gives null for a name
    // it does not find.
    for (const char *name : {"checkBox_strip_metadata", "checkBox_svg_detail_image"})
        QVERIFY(!window.findChild<QCheckBox *>(name)->isChecked());
}

// Makes a QApplication, which the widgets need, before it runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowFormTest)
#include "window_form_test.moc"
