// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_options.h"

#include "argument_bytes.h"
#include "subject/automatic_centre.h"

#include "conversion/output_kinds.h"
#include "video/centre_track_file.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace vemora {

namespace {

// Turns the program's argv into a BatchParse: a conversion request with its pictures, a wish for
// help or the version, or a usage error. The arguments are read twice, by Qt's parser as decoded
// text for checking and for numbers and keywords, and by argument_bytes for file names that must
// keep their bytes. Both readings have to split argv alike, so they share one list of options. The
// checks then run in a fixed order, each failure returning at once with its text, and later ones
// build on earlier ones, as the default increment does on the growth type.
const char *kDefaults =
    "Defaults: the centre in the middle of each picture, a detail area a tenth of its shorter side, "
    "a first row of 2 pixels, exponential growth by the factor 1.08 (linear: 2 pixels a row), colouring by the most frequent colour.";

// "STEM_net.png, STEM_color_output.png and STEM_output.svg", from the output kinds.
std::string output_names_in_words()
{
    // The list follows whatever output_kinds_for returns, so the help names the same files without
    // being edited. With three kinds the separators come out as nothing, then ", ", then " and ".
    const std::vector<OutputKind> kinds = output_kinds_for(MediaKind::Picture);
    std::string words;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        words += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + std::string("STEM") + output_suffix(kinds[i]);
    return words;
}

// Shown by the parser at the top of the help text, above the list of options.
std::string description()
{
    return "Turns pictures into net mosaics: a square detail area at full resolution around a centre, "
           "surrounded by rings of blocks that grow row by row, each painted in one colour from the picture.\n"
           "For each IMAGE it writes "
           + output_names_in_words()
           + " into the output folder; for a video, STEM_mosaic.EXT (the same container for mp4, m4v, mov and "
             "mkv, else mkv), whose every frame is such a mosaic, with the sound and subtitles kept.\n\n"
           + kDefaults;
}

// An option with a value name takes a value, and names_taking_values relies on that. Those with a
// default value can be read through parser.value() without asking isSet() first; those without
// one, such as center or seed, are asked for with isSet(), because leaving them out means
// something of its own.
struct Options {
    QCommandLineOption outputDir{"output-dir", "Folder for the results, created if missing (default: Output).", "DIR", "Output"};
    QCommandLineOption center{"center", "Centre of the detail area in pixels, or auto: on the largest face, else the largest cat face, else the most salient region, else the middle (default: the middle of each picture).", "X,Y|auto"};
    QCommandLineOption faceCascade{"face-cascade", "The face detector's cascade for --center auto (default: $VEMORA_FACE_CASCADE, else OpenCV's haarcascade_frontalface_alt2.xml from opencv-data).", "FILE"};
    QCommandLineOption detail{"detail", "Side of the detail area in pixels, or auto with --center auto: 1.5 times the face, the salient region's longer side, else the default (default: a tenth of the picture's shorter side).", "N|auto"};
    QCommandLineOption firstRow{"first-row", "Block width of the first row in pixels (default: 2).", "N", "2"};
    QCommandLineOption growth{"growth", "How blocks grow row by row: linear or exponential (default: exponential).", "TYPE", "exponential"};
    QCommandLineOption increment{"increment", "Pixels added per row (linear; truncated, 0 counts as 1) or the factor per row (exponential) (default: 1.08 exponential, 2 linear).", "F"};
    QCommandLineOption mode{"mode", "Block colour: MaxColor (most frequent), Random or Average (default: MaxColor).", "MODE", "MaxColor"};
    QCommandLineOption seed{"seed", "Seed for the Random mode, so that runs repeat exactly.", "N"};
    QCommandLineOption centerTrack{"center-track", "For videos: a CSV file of seconds,x,y lines; the centre moves from one to the next in a straight line (not with --center).", "FILE"};
    QCommandLineOption crf{"crf", "For videos: libx264's quality, 0 (lossless) to 51 (default: 20).", "N", "20"};
    QCommandLineOption preset{"preset", "For videos: libx264's preset, ultrafast to veryslow (default: medium).", "NAME", "medium"};
    QCommandLineOption jobs{"jobs", "Pictures converted at the same time, each in a process of its own (default: 1; 0: one per processor core).", "N", "1"};
    QCommandLineOption quiet{"quiet", "Print nothing but errors."};
};

std::string usage_error(const QString &text) { return text.toStdString(); }

// Gives nothing for text that is no number, for an empty value and for a number beyond int's
// range, so callers need only one test.
std::optional<int> whole_number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Tells argument_bytes which options swallow the following argument. If an option were missing
// here, its value in the form "--name value" would be taken for a picture. Flags such as quiet
// have no value name and are passed over.
std::set<std::string> names_taking_values(const QList<QCommandLineOption> &options)
{
    std::set<std::string> names;
    for (const QCommandLineOption &option : options) {
        if (option.valueName().isEmpty())
            continue;
        for (const QString &name : option.names())
            names.insert(name.toStdString());
    }
    return names;
}

// Keeps one text for each argument, in the same order, so that the parser's reading and the bytes
// in argv stay in step. Bytes that form no character in the locale are lost here, which is why
// file names are not taken from this list.
QStringList as_text(const std::vector<std::string> &argv)
{
    QStringList arguments;
    for (const std::string &argument : argv)
        arguments << QString::fromLocal8Bit(argument.data(), static_cast<int>(argument.size()));
    return arguments;
}

} // namespace

// The result starts out as a usage error, so an early return only has to set the text; the action
// changes for help, for the version and, at the very end, for a complete request.
BatchParse parse_batch_options(const std::vector<std::string> &argv)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(description()));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // One list serves both the parser and names_taking_values; an option added to Options must be
    // added here too, or neither will know it.
    const QList<QCommandLineOption> options{o.outputDir, o.center, o.faceCascade, o.detail, o.firstRow, o.growth,
                                            o.increment, o.mode,   o.seed,        o.centerTrack, o.crf, o.preset,
                                            o.jobs,   o.quiet};
    parser.addOptions(options);
    parser.addPositionalArgument("IMAGE", "Pictures to convert. Put -- before names that begin with a dash.", "IMAGE...");

    BatchParse result;
    // parse() reports a failure to the caller, whereas process() would print the message and end
    // the program itself.
    if (!parser.parse(as_text(argv))) {
        result.text = usage_error(parser.errorText());
        return result;
    }
    // The help option lists --help-all beside --help; this program has no
    // options beyond its own, so both show the whole help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Answered before the values are checked, so --help works beside a bad value or without an
        // IMAGE.
        result.action = BatchParse::Action::ShowHelp;
        result.text = parser.helpText().toStdString();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = BatchParse::Action::ShowVersion;
        return result;
    }

    const ArgumentBytes bytes = argument_bytes(argv, names_taking_values(options));
    BatchOptions &batch = result.options;
    ConversionRequest &request = batch.request;
    // The bytes are filed under the long name without its dashes, which is the first name of each
    // option.
    const auto outputDir = bytes.values.find(o.outputDir.names().first().toStdString());
    // The bytes win when the option was given; otherwise parser.value() supplies the default
    // folder.
    request.output_dir = outputDir != bytes.values.end() ? outputDir->second : parser.value(o.outputDir).toStdString();
    batch.quiet = parser.isSet(o.quiet);

    const auto faceCascade = bytes.values.find(o.faceCascade.names().first().toStdString());
    // Blanks and case do not matter, so " AUTO " counts as auto.
    const auto is_auto = [&parser](const QCommandLineOption &option) {
        return parser.isSet(option) && parser.value(option).trimmed().toLower() == QStringLiteral("auto");
    };
    const bool detailAuto = is_auto(o.detail);
    if (detailAuto && !is_auto(o.center)) {
        result.text = "--detail auto sizes the detail area to the subject --center auto finds: give --center auto too.";
        return result;
    }
    if (is_auto(o.center)) {
        // An empty cascade path stands for an option that was not given.
        const AutomaticCentre how{faceCascade != bytes.values.end() ? faceCascade->second : "", detailAuto};
        request.choose_center = automatic_centre_chooser(how);
        request.read_center = automatic_centre_reader(how);
        // Captures by value, because the function outlives this scope and the local it was made
        // from.
        batch.shared_setup = [how] { read_cascades_ahead(how); };
    } else if (parser.isSet(o.center)) {
        // Accepts "120, 80" and negative numbers but not "12.5,80". Digits too many for an int
        // still match the pattern; whole_number then turns them down, and the same message covers
        // both cases.
        static const QRegularExpression pair(QStringLiteral("^\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*$"));
        const QRegularExpressionMatch match = pair.match(parser.value(o.center));
        const std::optional<int> x = match.hasMatch() ? whole_number(match.captured(1)) : std::nullopt;
        const std::optional<int> y = match.hasMatch() ? whole_number(match.captured(2)) : std::nullopt;
        if (!x || !y) {
            result.text = "--center expects two whole numbers X,Y, not \"" + parser.value(o.center).toStdString() + "\".";
            return result;
        }
        request.net.center = {*x, *y};
    } else {
        // Each picture has its own middle, so the request carries a flag here instead of a point.
        request.center_in_middle = true;
    }

    if (parser.isSet(o.detail) && !detailAuto) {
        const std::optional<int> detail = whole_number(parser.value(o.detail));
        if (!detail) {
            result.text = "--detail expects a whole number, not \"" + parser.value(o.detail).toStdString() + "\".";
            return result;
        }
        request.net.det_area_size = *detail;
    } else {
        // Reached without --detail and also with --detail auto, so an automatic run has the
        // size-based detail area to fall back on.
        request.detail_from_size = true;
    }

    // The option has a default, so an empty result means that a given value was no whole number.
    request.net.first_row = whole_number(parser.value(o.firstRow));
    if (!request.net.first_row) {
        result.text = "--first-row expects a whole number, not \"" + parser.value(o.firstRow).toStdString() + "\".";
        return result;
    }

    if (const auto growth = growth_type_from_text(parser.value(o.growth).toStdString()))
        request.net.growth_type = *growth;
    else {
        result.text = "--growth expects linear or exponential, not \"" + parser.value(o.growth).toStdString() + "\".";
        return result;
    }

    // The window's rule: a number too large for a double is no usage
    // error but a parameter the net check refuses, for each picture.
    request.net.increment = default_increment(GrowthType::Exponential);
    // Comes after the growth type, since the default depends on it: "--growth linear" alone gets
    // the linear default instead of the exponential one set above, while a given increment
    // replaces either.
    if (parser.isSet(o.increment)) {
        // Blanks around it are passed over, as around every number.
        const std::string increment = parser.value(o.increment).trimmed().toStdString();
        // The form is checked first, so that only text known to be a decimal number reaches the
        // conversion.
        if (!is_decimal_number(increment)) {
            result.text = "--increment expects a number with a point as decimal separator, not \"" + increment + "\".";
            return result;
        }
        request.net.increment = parse_decimal_number(increment);
    } else if (request.net.growth_type == GrowthType::Linear) {
        request.net.increment = default_increment(GrowthType::Linear);
    }

    if (const auto mode = colour_mode_from_text(parser.value(o.mode).toStdString()))
        request.color_mode = *mode;
    else {
        result.text = "--mode expects MaxColor, Random or Average, not \"" + parser.value(o.mode).toStdString() + "\".";
        return result;
    }

    // Without the option the request's seed is left as it was made, so 0 stays a seed like any
    // other number.
    if (parser.isSet(o.seed)) {
        bool ok = false;
        request.seed = parser.value(o.seed).trimmed().toULongLong(&ok);
        if (!ok) {
            result.text = "--seed expects a whole number of 0 or more, not \"" + parser.value(o.seed).toStdString() + "\".";
            return result;
        }
    }

    if (parser.isSet(o.centerTrack)) {
        // Any use of --center conflicts, auto included, since both would decide where the centre
        // lies.
        if (parser.isSet(o.center)) {
            result.text = "--center-track and --center both place the centre: give one of them.";
            return result;
        }
        const auto track = bytes.values.find(o.centerTrack.names().first().toStdString());
        // The track is read while the command line is parsed, so a faulty file stops the run as a
        // usage error before any conversion starts.
        const Result<std::vector<CentreKeyframe>> keyframes = read_centre_track(
            track != bytes.values.end() ? track->second : parser.value(o.centerTrack).toStdString());
        if (!keyframes) {
            result.text = keyframes.problem().text();
            return result;
        }
        request.video.center_track = keyframes.value();
        // Without --center the branch above has set this flag, and the track now takes the place
        // of the middle.
        request.center_in_middle = false;
    }
    // Checked on every run, also when only pictures are given; the default of 20 passes.
    const std::optional<int> crf = whole_number(parser.value(o.crf).trimmed());
    if (!crf || *crf < 0 || *crf > 51) {
        result.text = "--crf expects a whole number from 0 to 51, not \"" + parser.value(o.crf).toStdString() + "\".";
        return result;
    }
    request.video.crf = *crf;
    static const QStringList presets{"ultrafast", "superfast", "veryfast", "faster", "fast",
                                     "medium",    "slow",      "slower",   "veryslow", "placebo"};
    // Lower case before the lookup, so "Medium" is accepted and handed on as "medium".
    const QString preset = parser.value(o.preset).trimmed().toLower();
    if (!presets.contains(preset)) {
        result.text = "--preset expects one of " + presets.join(", ").toStdString() + ", not \""
                      + parser.value(o.preset).toStdString() + "\".";
        return result;
    }
    request.video.preset = preset.toStdString();

    const std::optional<int> jobs = whole_number(parser.value(o.jobs));
    // 0 is let through and passed on as 0; it is not turned into a number of cores here.
    if (!jobs || *jobs < 0) {
        result.text = "--jobs expects a whole number of 0 or more, not \"" + parser.value(o.jobs).toStdString() + "\".";
        return result;
    }
    batch.jobs = *jobs;

    // Taken from the bytes and not from the parser's positional arguments, so that a name that is
    // not valid in the locale still opens its file.
    batch.images = bytes.positionals;
    if (batch.images.empty()) {
        result.text = "No IMAGE given.";
        return result;
    }
    // Reached only when every check has passed; until here the action still says usage error.
    result.action = BatchParse::Action::Convert;
    return result;
}

} // namespace vemora
