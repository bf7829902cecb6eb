// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_form.h"

#include "picture_fit.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QTextEdit>

#include <string>
#include <string_view>
#include <utility>

namespace {

QString text_of_name(std::string_view name)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

// A number field as it counts: blanks and line breaks around the number
// are not part of it, and a field of blanks alone is empty.
std::string number_in(const QTextEdit *field)
{
    return field->toPlainText().trimmed().toStdString();
}

} // namespace

std::vector<QRadioButton *> colour_radios_of(const QWidget &form)
{
    std::vector<QRadioButton *> radios;
    // The radios follow the order of the rows, because take_checked_mode matches the two lists by
    // index.
    for (const vemora::ColourModeRow &row : vemora::colour_mode_rows())
        radios.push_back(form.findChild<QRadioButton *>(QLatin1String(row.radio)));
    return radios;
}

WindowForm::WindowForm(FormFields formFields, QObject *parent)
    : QObject(parent)
    , fields(std::move(formFields))
{
    // Whatever writes a number after a fit (typing, a paste, Auto, undo)
    // makes it a value of its own rather than the picture's default.
    QTextEdit *const numbers[] = {fields.x, fields.y, fields.detail, fields.increment, fields.firstRow};
    // The index ties each field to its entry in fittedDefaults, so this order must stay the same
    // as the one in picture_loaded.
    for (int i = 0; i < 5; ++i) {
        if (!numbers[i])
            continue;
        connect(numbers[i], &QTextEdit::textChanged, this, [this, i] {
            // setPlainText fires textChanged at once, so without the fitting flag picture_loaded
            // would wipe the defaults it is just recording.
            if (!fitting)
                fittedDefaults[i].clear();
        });
    }
}

QString WindowForm::mode_name(vemora::ColourMode mode)
{
    return text_of_name(vemora::text_of(mode));
}

QString WindowForm::growth_name(vemora::GrowthType growth)
{
    return text_of_name(vemora::text_of(growth));
}

const char *WindowForm::input_refusal() const
{
    // The path is taken as it stands, blanks included; only the number fields are trimmed.
    const std::string image = fields.image->toPlainText().toStdString();
    const std::string x = number_in(fields.x);
    const std::string y = number_in(fields.y);
    const std::string detail = number_in(fields.detail);
    const std::string increment = number_in(fields.increment);
    const std::string firstRow = number_in(fields.firstRow);

    // The first failing check names the problem; the order is part of the
    // contract, and the optional first row comes after the eight others.
    const std::pair<bool, const char *> checks[]{
        {image.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please select image to proceed..!")},
        {!QFileInfo::exists(QString::fromStdString(image)),
         QT_TRANSLATE_NOOP("MainWindow", "Path of input image does not exists!")},
        {y.empty() || x.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please select the center of detailed area..!")},
        {!vemora::is_all_digits(x) || !vemora::is_all_digits(y),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in center x and center y..!")},
        {detail.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please provide input the detail area sq size..!")},
        {!vemora::is_all_digits(detail),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in detail area sq size..!")},
        {increment.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please input the Pixel Incrementor..!")},
        {!vemora::is_decimal_number(increment),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in Pixel Incrementor..!")},
        {!firstRow.empty() && !vemora::is_all_digits(firstRow),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in resolution of the first row..!")},
    };
    // All the checks are worked out when the table is built; only the order decides the message.
    // An empty image path may fail the second check too, but the first one answers.
    for (const auto &[fails, message] : checks) {
        // The message is the source text, only marked for translation in the MainWindow context,
        // so showing it translated is up to the caller.
        if (fails)
            return message;
    }
    // Null means no check failed.
    return nullptr;
}

vemora::NetParameters WindowForm::net_parameters(int layerToPut) const
{
    // Text that does not parse becomes 0 without any complaint here; input_refusal is what tells a
    // bad field from a real 0.
    auto whole_number = [](const QTextEdit *field) { return vemora::parse_all_digits(number_in(field)).value_or(0); };
    vemora::NetParameters net;
    net.center = {whole_number(fields.x), whole_number(fields.y)};
    net.det_area_size = whole_number(fields.detail);
    net.increment = vemora::parse_decimal_number(number_in(fields.increment));
    net.first_row = vemora::first_row_from_text(number_in(fields.firstRow));
    net.growth_type = growthType;
    net.layer_to_put = layerToPut;
    // The trimmed texts go along with the parsed numbers, so what was entered is still known where
    // parsing fell back to 0.
    net.typed = {number_in(fields.x), number_in(fields.y), number_in(fields.detail)};
    return net;
}

vemora::ConversionRequest WindowForm::request(const QString &imagePath, const QString &outputDir, bool keepPictures,
                                              int layerToPut) const
{
    vemora::ConversionRequest request;
    request.net = net_parameters(layerToPut);
    request.image_path = imagePath.toStdString();
    request.output_dir = outputDir.toStdString();
    request.color_mode = colourMode;
    request.keep_pictures = keepPictures;
    // This checkbox and the SVG one below may be null, which counts as unchecked.
    request.strip_metadata = fields.stripMetadata && fields.stripMetadata->isChecked();
    request.svg_detail = fields.svgDetailImage && fields.svgDetailImage->isChecked() ? vemora::SvgDetail::Image
                                                                                     : vemora::SvgDetail::Rects;
    return request;
}

void WindowForm::take_checked_mode()
{
    const std::vector<vemora::ColourModeRow> &rows = vemora::colour_mode_rows();
    // The shorter list sets the limit. With no radio checked, the mode stays as it was and no
    // signal goes out.
    for (std::size_t i = 0; i < fields.colourRadios.size() && i < rows.size(); ++i) {
        if (fields.colourRadios[i]->isChecked()) {
            colourMode = rows[i].mode;
            emit mode_changed(colourMode);
            return;
        }
    }
}

void WindowForm::take_checked_growth()
{
    if (fields.exponential->isChecked())
        growthType = vemora::GrowthType::Exponential;
    else if (fields.linear->isChecked())
        growthType = vemora::GrowthType::Linear;
    else
        return;
    // Reached only with one of the two radios checked; with neither, the earlier growth type
    // stands and nobody is told.
    emit growth_changed(growthType);
}

void WindowForm::suit_increment_to_growth()
{
    // Uses the stored growthType, not the radios, so take_checked_growth has to run first after a
    // switch.
    const QString switched = vemora::gui::increment_for_growth(fields.increment->toPlainText(), growthType);
    // An unchanged text is left alone because writing it would fire textChanged. A changed one is
    // written outside a fit, so it stops being a fitted default and the next picture treats it as
    // a kept value.
    if (switched != fields.increment->toPlainText())
        fields.increment->setPlainText(switched);
}

void WindowForm::picture_chosen(const QString &path)
{
    // Only noted here, since the fit needs the size that picture_loaded brings. A later choice
    // replaces an earlier one.
    chosenPicture = path;
}

void WindowForm::picture_loaded(const QString &path, vemora::ImageSize size, bool video)
{
    // Only the latest chosen picture is fitted: if a second is chosen while the first loads, the
    // first one's arrival is ignored.
    if (chosenPicture.isEmpty() || chosenPicture != path)
        return;
    // One choice gives one fit, so loading the same path again does not touch numbers edited
    // since.
    chosenPicture.clear();
    QTextEdit *const numbers[] = {fields.x, fields.y, fields.detail, fields.increment, fields.firstRow};
    constexpr int kNumbers = 5;
    // A value the last picture's fit wrote and nothing changed since was only
    // that picture's default: it gives way to this one's, as an empty field does.
    QString texts[kNumbers];
    bool replaced = false;
    bool kept = false;
    for (int i = 0; i < kNumbers; ++i) {
        texts[i] = numbers[i]->toPlainText();
        // A non-empty entry means the field still holds what the last fit wrote, as any later
        // change clears it. Its text is passed on as empty so that the fit chooses afresh.
        if (!fittedDefaults[i].isEmpty()) {
            texts[i].clear();
            replaced = true;
        } else if (!texts[i].trimmed().isEmpty()) {
            kept = true;
        }
    }
    const vemora::gui::ParameterFields typed{texts[0], texts[1], texts[2], texts[3], texts[4]};
    const vemora::gui::PictureFit fit = vemora::gui::fit_to_picture(typed, size, growthType);
    const QString fitted_texts[] = {fit.fields.x, fit.fields.y, fit.fields.detail, fit.fields.increment,
                                    fit.fields.firstRow};
    fitting = true;
    // The comparison is with the text given to the fit, not the one on show. A default of 200 went
    // in as empty, so if the fit picks 200 again it is recorded again as a default, though the
    // field needs no writing.
    for (int i = 0; i < kNumbers; ++i) {
        // What the fit chose rather than kept is a default the next picture replaces.
        fittedDefaults[i] = fitted_texts[i] != texts[i] ? fitted_texts[i] : QString();
        // Only changed fields are written, so the cursor stays in the others.
        if (numbers[i]->toPlainText() != fitted_texts[i])
            numbers[i]->setPlainText(fitted_texts[i]);
    }
    fitting = false;
    // A kept value that had to move (the centre, the detail area) is not kept.
    kept = kept && !fit.centreMoved && !fit.detailChanged;
    // A fit that filled, moved and resized nothing sends no signal.
    if (fit.filled || fit.centreMoved || fit.detailChanged) {
        // Fields count as filled here only if no old default gave way; otherwise replaced tells of
        // it. An empty centre or detail text means that value did not have to change.
        vemora::gui::RunStatus said = vemora::gui::fitted_status(
            size.width, size.height, fit.filled && !replaced, fit.centreMoved ? fit.fields.x + "," + fit.fields.y : QString(),
            fit.detailChanged ? fit.fields.detail : QString());
        said.replaced = replaced;
        said.kept = kept;
        said.video = video;
        emit fitted(said);
    }
}
