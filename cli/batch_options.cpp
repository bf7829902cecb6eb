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

// Turns the command line into a BatchParse that asks for help, the version or a conversion, or
// carries the text of a usage error. The options are declared once in Options, and Qt's parser
// checks and splits the arguments against them. Their values then pass through a fixed row of
// reader functions, which share one Reading and write straight into the result's BatchOptions. The
// first reader to find a problem ends the parse, and some readers rely on what an earlier one has
// set or refused. File names come from the raw argv bytes, while numbers and keywords come from
// Qt's decoded text.
const char *kDefaults =
    "Defaults: the centre in the middle of each picture, a detail area a tenth of its shorter side, "
    "a first row of 2 pixels, exponential growth by the factor 1.08 (linear: 2 pixels a row), colouring by the most frequent colour.";

// "STEM_net.png, STEM_color_output.png and STEM_output.svg", from the output kinds.
std::string output_names_in_words()
{
    // The separator goes before each name: none before the first, " and " before the last, ", "
    // before those between. With three kinds, i = 0, 1, 2 give "", ", " and " and "; a single kind
    // gets no separator, because i == 0 is tested first.
    const std::vector<OutputKind> kinds = output_kinds_for(MediaKind::Picture);
    std::string words;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        words += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + std::string("STEM") + output_suffix(kinds[i]);
    return words;
}

// "mp4, m4v, mov and mkv, else mkv", from the table of containers.
std::string containers_in_words()
{
    const std::vector<ContainerRow> &rows = container_rows();
    std::string words;
    for (std::size_t i = 0; i < rows.size(); ++i)
        words += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::string(rows[i].extension);
    // The last row is listed with the others and named again as the fallback, so the table must
    // not be empty and its order matters: back() on an empty vector is undefined.
    return words + ", else " + rows.back().extension;
}

// Built when called rather than kept as a literal, so that the help text follows the tables of
// output kinds and containers when they change.
std::string description()
{
    return "Turns pictures into net mosaics: a square detail area at full resolution around a centre, "
           "surrounded by rings of blocks that grow row by row, each painted in one colour from the picture.\n"
           "For each IMAGE it writes "
           + output_names_in_words()
           + " into the output folder; for a video, STEM_mosaic.EXT (the same container for " + containers_in_words()
           + "), whose every frame is such a mosaic, with the sound and subtitles kept.\n\n"
           + kDefaults;
}

// The same objects are registered with the parser and used later to look values up. An option with
// a value name takes a value, one without is a plain flag. Where a default is given as the last
// argument, parser.value() returns it when the option is absent; options without one, such as
// center, detail, increment and seed, are tested with isSet() so that absence can mean something
// of its own.
struct Options {
    QCommandLineOption outputDir{"output-dir", "Folder for the results, created if missing (default: Output).", "DIR", "Output"};
    QCommandLineOption center{"center", "Centre of the detail area in pixels, or auto: on the largest face, else the largest cat face, else the most salient region, else the middle (default: the middle of each picture).", "X,Y|auto"};
    QCommandLineOption faceCascade{"face-cascade", "The face detector's cascade for --center auto (default: $VEMORA_FACE_CASCADE, else OpenCV's haarcascade_frontalface_alt2.xml from opencv-data).", "FILE"};
    QCommandLineOption detail{"detail", "Side of the detail area in pixels, or auto with --center auto: 1.5 times the face, the salient region's longer side, else the default (default: a tenth of the picture's shorter side).", "N|auto"};
    QCommandLineOption firstRow{"first-row", "Block width of the first row in pixels (default: 2).", "N", "2"};
    QCommandLineOption growth{"growth", "How blocks grow row by row: linear or exponential (default: exponential).", "TYPE", "exponential"};
    // Has no parser default, because the value that applies when it is absent depends on --growth;
    // read_growth chooses it.
    QCommandLineOption increment{"increment", "Pixels added per row (linear; truncated, 0 counts as 1) or the factor per row (exponential) (default: 1.08 exponential, 2 linear).", "F"};
    // The default is the first row of the colour mode table, so reordering that table changes both
    // the help text and what a run without --mode does. The name's length is passed with its data,
    // so no terminating null is relied on.
    QCommandLineOption mode{"mode",
                            QString::fromStdString("Block colour: " + colour_mode_names(true) + " (default: "
                                                   + std::string(colour_mode_rows().front().name) + ")."),
                            "MODE", QString::fromUtf8(colour_mode_rows().front().name.data(),
                                                      static_cast<int>(colour_mode_rows().front().name.size()))};
    QCommandLineOption seed{"seed", "Seed for the Random mode, so that runs repeat exactly.", "N"};
    QCommandLineOption svgDetail{"svg-detail", "How the SVG holds the detail area: rects, one rectangle per pixel, or image, one embedded PNG, a fraction of the size (default: rects).", "HOW", "rects"};
    QCommandLineOption centerTrack{"center-track", "For videos: a CSV file of seconds,x,y lines; the centre moves from one to the next in a straight line (not with --center).", "FILE"};
    QCommandLineOption crf{"crf", "For videos: libx264's quality, 0 (lossless) to 51 (default: 20).", "N", "20"};
    QCommandLineOption preset{"preset", "For videos: libx264's preset, ultrafast to veryslow (default: medium).", "NAME", "medium"};
    QCommandLineOption jobs{"jobs", "Pictures converted at the same time, each in a process of its own (default: 1; 0: one per processor core).", "N", "1"};
    QCommandLineOption stripMetadata{"strip-metadata", "Leave the picture's EXIF and XMP (camera, author, place, date) out of the colour output; its colour profile and print size stay."};
    QCommandLineOption quiet{"quiet", "Print nothing but errors."};
};

std::string usage_error(const QString &text) { return text.toStdString(); }

// Empty text, a fraction such as "2.5" and a number outside int's range such as "3000000000" all
// give nullopt. Negative numbers pass, so callers that need a lower bound test it themselves.
std::optional<int> whole_number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// argument_bytes needs this set to tell an option's value from a positional: in "--crf 18 a.png"
// the 18 belongs to --crf only because "crf" is in the set. The empty value name is what marks a
// flag.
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

// The decoding can lose bytes, so this text is meant for Qt's parser only; file names are taken
// from ArgumentBytes instead.
QStringList as_text(const std::vector<std::string> &argv)
{
    QStringList arguments;
    for (const std::string &argument : argv)
        arguments << QString::fromLocal8Bit(argument.data(), static_cast<int>(argument.size()));
    return arguments;
}

// What the option readers below read from and write into. Each returns
// the usage error of its options, or nothing when they are well formed.
struct Reading {
    // These are references, so a Reading must not outlive the objects it was built from. The
    // readers take it as const and can still fill the batch, since const does not reach through a
    // reference member.
    const Options &o;
    const QCommandLineParser &parser;
    const ArgumentBytes &bytes;
    BatchOptions &batch;

    // The bytes of argv given for the option, or its value read as text.
    std::string bytes_of(const QCommandLineOption &option) const
    {
        // Values are looked up under the option's first name, so that must be the long name used
        // on the command line. An absent option falls through to the parser's default, such as
        // "Output" for --output-dir.
        const auto given = bytes.values.find(option.names().first().toStdString());
        return given != bytes.values.end() ? given->second : parser.value(option).toStdString();
    }
    bool is_auto(const QCommandLineOption &option) const
    {
        // isSet() keeps an absent option from counting as auto, and " AUTO " counts like "auto".
        return parser.isSet(option) && parser.value(option).trimmed().toLower() == QStringLiteral("auto");
    }
    // "--name expects what, not "value"."
    std::string expects(const QCommandLineOption &option, const std::string &what) const
    {
        return "--" + option.names().first().toStdString() + " expects " + what + ", not \""
               + parser.value(option).toStdString() + "\".";
    }
};

using UsageError = std::optional<std::string>;

// Settles on one of three ways to place the centre: a chooser run for the picture, a fixed point,
// or the middle.
UsageError read_centre(const Reading &in)
{
    const Options &o = in.o;
    ConversionRequest &request = in.batch.request;
    // Tested before anything is set: "--detail auto --center 10,20" ends here, so read_detail can
    // take it that auto comes with a centre chooser.
    const bool detailAuto = in.is_auto(o.detail);
    if (detailAuto && !in.is_auto(o.center))
        return "--detail auto sizes the detail area to the subject --center auto finds: give --center auto too.";
    if (in.is_auto(o.center)) {
        // An empty path stands for "not given" and leaves the search for a cascade to the chooser.
        const auto faceCascade = in.bytes.values.find(o.faceCascade.names().first().toStdString());
        const AutomaticCentre how{faceCascade != in.bytes.values.end() ? faceCascade->second : "", detailAuto};
        request.choose_center = automatic_centre_chooser(how);
        request.read_center = automatic_centre_reader(how);
        // The settings are captured by value, because the function object is kept in the batch
        // after this local is gone.
        in.batch.shared_setup = [how] { read_cascades_ahead(how); };
    } else if (in.parser.isSet(o.center)) {
        // Signs are accepted, so "-5, 10" is well formed here; the point is not compared with a
        // picture's size. The pattern does not limit the digits, so "99999999999,1" matches and is
        // then refused by whole_number.
        static const QRegularExpression pair(QStringLiteral("^\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*$"));
        const QRegularExpressionMatch match = pair.match(in.parser.value(o.center));
        const std::optional<int> x = match.hasMatch() ? whole_number(match.captured(1)) : std::nullopt;
        const std::optional<int> y = match.hasMatch() ? whole_number(match.captured(2)) : std::nullopt;
        if (!x || !y)
            return in.expects(o.center, "two whole numbers X,Y");
        request.net.center = {*x, *y};
    } else {
        // Only provisional: read_track runs later and takes it back when a track is given.
        request.center_in_middle = true;
    }
    return std::nullopt;
}

UsageError read_detail(const Reading &in)
{
    ConversionRequest &request = in.batch.request;
    // Auto and absent are treated alike here. With auto, read_centre has already passed the wish
    // on to the chooser, and the size taken from the picture is set beside it.
    if (!in.parser.isSet(in.o.detail) || in.is_auto(in.o.detail)) {
        request.detail_from_size = true;
        return std::nullopt;
    }
    const std::optional<int> detail = whole_number(in.parser.value(in.o.detail));
    if (!detail)
        return in.expects(in.o.detail, "a whole number");
    // Only the form is checked: "0" or "-5" gets through to the request.
    request.net.det_area_size = *detail;
    return std::nullopt;
}

// The growth type has to be read before the increment, whose default depends on it.
UsageError read_growth(const Reading &in)
{
    const Options &o = in.o;
    NetParameters &net = in.batch.request.net;
    net.first_row = whole_number(in.parser.value(o.firstRow));
    if (!net.first_row)
        return in.expects(o.firstRow, "a whole number");

    const auto growth = growth_type_from_text(in.parser.value(o.growth).toStdString());
    if (!growth)
        return in.expects(o.growth, "linear or exponential");
    net.growth_type = *growth;

    // The window's rule: a number too large for a double is no usage
    // error but a parameter the net check refuses, for each picture.
    net.increment = default_increment(GrowthType::Exponential);
    if (in.parser.isSet(o.increment)) {
        // Blanks around it are passed over, as around every number.
        const std::string increment = in.parser.value(o.increment).trimmed().toStdString();
        if (!is_decimal_number(increment))
            return "--increment expects a number with a point as decimal separator, not \"" + increment + "\".";
        net.increment = parse_decimal_number(increment);
    } else if (net.growth_type == GrowthType::Linear) {
        // Replaces the exponential default set above, which would otherwise stay as the step of a
        // linear net.
        net.increment = default_increment(GrowthType::Linear);
    }
    return std::nullopt;
}

UsageError read_colouring(const Reading &in)
{
    ConversionRequest &request = in.batch.request;
    const auto mode = colour_mode_from_text(in.parser.value(in.o.mode).toStdString());
    if (!mode)
        return in.expects(in.o.mode, colour_mode_names());
    request.color_mode = *mode;

    // Without --seed the request's own seed setting is left untouched.
    if (in.parser.isSet(in.o.seed)) {
        bool ok = false;
        request.seed = in.parser.value(in.o.seed).trimmed().toULongLong(&ok);
        if (!ok)
            return in.expects(in.o.seed, "a whole number of 0 or more");
    }
    return std::nullopt;
}

UsageError read_svg_detail(const Reading &in)
{
    const QString how = in.parser.value(in.o.svgDetail).trimmed().toLower();
    if (how == QStringLiteral("rects"))
        in.batch.request.svg_detail = SvgDetail::Rects;
    else if (how == QStringLiteral("image"))
        in.batch.request.svg_detail = SvgDetail::Image;
    else
        return in.expects(in.o.svgDetail, "rects or image");
    return std::nullopt;
}

UsageError read_track(const Reading &in)
{
    if (!in.parser.isSet(in.o.centerTrack))
        return std::nullopt;
    // Any --center conflicts, "auto" included. The test needs isSet(), as read_centre leaves no
    // mark of whether the option was given.
    if (in.parser.isSet(in.o.center))
        return "--center-track and --center both place the centre: give one of them.";
    // The file is read during the parse, so an unreadable or malformed track is reported as a
    // usage error before any conversion. Its name is taken as bytes.
    const Result<std::vector<CentreKeyframe>> keyframes = read_centre_track(in.bytes_of(in.o.centerTrack));
    if (!keyframes)
        return keyframes.problem().text();
    in.batch.request.video.center_track = keyframes.value();
    // read_centre has set this to true, since --center is absent here. This reader must therefore
    // come after it, or the middle would be switched on again beside the track.
    in.batch.request.center_in_middle = false;
    return std::nullopt;
}

UsageError read_encoding(const Reading &in)
{
    VideoSettings &video = in.batch.request.video;
    // Checked even when no video is among the images; without the option the default "20" passes
    // through the same test.
    const std::optional<int> crf = whole_number(in.parser.value(in.o.crf).trimmed());
    if (!crf || *crf < 0 || *crf > 51)
        return in.expects(in.o.crf, "a whole number from 0 to 51");
    video.crf = *crf;
    static const QStringList presets{"ultrafast", "superfast", "veryfast", "faster", "fast",
                                     "medium",    "slow",      "slower",   "veryslow", "placebo"};
    // Lowercased before the comparison, so "Medium" is accepted and stored as "medium".
    const QString preset = in.parser.value(in.o.preset).trimmed().toLower();
    if (!presets.contains(preset))
        return in.expects(in.o.preset, "one of " + presets.join(", ").toStdString());
    video.preset = preset.toStdString();
    return std::nullopt;
}

UsageError read_jobs_and_images(const Reading &in)
{
    const std::optional<int> jobs = whole_number(in.parser.value(in.o.jobs));
    if (!jobs || *jobs < 0)
        return in.expects(in.o.jobs, "a whole number of 0 or more");
    // 0 is stored as it is; it is not turned into a number of cores here.
    in.batch.jobs = *jobs;

    // Taken from the raw bytes rather than the parser's positional arguments, so that a name the
    // locale cannot decode still opens the right file.
    in.batch.images = in.bytes.positionals;
    if (in.batch.images.empty())
        return std::string("No IMAGE given.");
    return std::nullopt;
}

// In the order their usage errors are looked for.
constexpr UsageError (*kReaders[])(const Reading &) = {read_centre,     read_detail,   read_growth,
                                                     read_colouring,  read_svg_detail, read_track,
                                                     read_encoding,   read_jobs_and_images};

} // namespace

// Expects the program name as argv's first element, as Qt's parser skips it. On an error the
// action stays as BatchParse starts out and text holds the message.
BatchParse parse_batch_options(const std::vector<std::string> &argv)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(description()));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Serves twice, for registering the options and for finding those that take values, so a new
    // member of Options has to be added here too.
    const QList<QCommandLineOption> options{o.outputDir, o.center,      o.faceCascade, o.detail, o.firstRow,
                                            o.growth,    o.increment,   o.mode,        o.seed,   o.svgDetail,
                                            o.stripMetadata, o.centerTrack, o.crf,     o.preset, o.jobs,   o.quiet};
    parser.addOptions(options);
    parser.addPositionalArgument("IMAGE", "Pictures to convert. Put -- before names that begin with a dash.", "IMAGE...");

    BatchParse result;
    // parse() only reports problems, whereas QCommandLineParser::process() would print and exit by
    // itself. Unknown options and missing values are caught here, before the readers run.
    if (!parser.parse(as_text(argv))) {
        result.text = usage_error(parser.errorText());
        return result;
    }
    // The help option lists --help-all beside --help; this program has no
    // options beyond its own, so both show the whole help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = BatchParse::Action::ShowHelp;
        result.text = parser.helpText().toStdString();
        return result;
    }
    // Help and version are answered before the readers, so neither needs an IMAGE; with both
    // given, help wins.
    if (parser.isSet(version)) {
        result.action = BatchParse::Action::ShowVersion;
        return result;
    }

    const ArgumentBytes bytes = argument_bytes(argv, names_taking_values(options));
    // Binds to result.options, so the readers fill the result directly. After a failure it may be
    // partly filled.
    const Reading in{o, parser, bytes, result.options};
    result.options.request.output_dir = in.bytes_of(o.outputDir);
    result.options.quiet = parser.isSet(o.quiet);
    result.options.request.strip_metadata = parser.isSet(o.stripMetadata);
    for (const auto read : kReaders) {
        if (UsageError problem = read(in)) {
            result.text = *problem;
            return result;
        }
    }
    // Set only once every reader has passed, so the options are complete only under this action.
    result.action = BatchParse::Action::Convert;
    return result;
}

} // namespace vemora
