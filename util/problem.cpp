// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/problem.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace vemora {

// Each wording is marked for the window's translations (context "Problem"),
// which look it up by this English text. lupdate knows the mark by its name;
// defined as Qt defines it, so that the core links and includes no Qt.
#define QT_TRANSLATE_NOOP(scope, x) x

// One case a code, so that the compiler names a code left without a wording.
// NOLINTNEXTLINE(readability-function-size)
const char *problem_wording(ProblemCode code)
{
    // Each case returns its literal, and there is deliberately no default label: one would silence
    // the compiler's warning about an enumerator without a case. The order of a code's values is a
    // contract between the place that makes the Problem, the %N marks here and the indexes in
    // value_is_count, so a change to one has to be made in all three.
    switch (code) {
    case ProblemCode::PictureMissing:
        return QT_TRANSLATE_NOOP("Problem", "The picture \"%1\" does not exist.");
    case ProblemCode::LinkToNothing:
        return QT_TRANSLATE_NOOP("Problem",
                                 "The file \"%1\" is a symbolic link to \"%2\", which does not exist.");
    case ProblemCode::PathIsFolder:
        return QT_TRANSLATE_NOOP("Problem", "\"%1\" is a folder, not a picture.");
    case ProblemCode::NotRegularFile:
        return QT_TRANSLATE_NOOP("Problem", "\"%1\" is not a regular file.");
    case ProblemCode::CannotOpen:
        return QT_TRANSLATE_NOOP("Problem", "The file \"%1\" could not be opened for reading.");
    case ProblemCode::FileEmpty:
        return QT_TRANSLATE_NOOP("Problem", "The file \"%1\" is empty.");
    case ProblemCode::Undecodable:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The file \"%1\" could not be read as a picture: it is not an image, is cut off, or its format is "
            "not supported.");
    case ProblemCode::JpegCutOff:
        return QT_TRANSLATE_NOOP("Problem", "The JPEG picture \"%1\" is cut off: its end is missing.");
    case ProblemCode::NoMemoryToRead:
        return QT_TRANSLATE_NOOP("Problem", "There is not enough memory to read the picture \"%1\".");
    case ProblemCode::TooManyPixels:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The picture \"%1\" has more than %2 pixels, the most this program converts.");
    // The wording supplies the full stop after %2, so the reason has to come without one.
    // OutputNotWritten, FolderNotCreated and ConversionFailed end at their %2 and add none.
    case ProblemCode::VideoUnreadable:
        return QT_TRANSLATE_NOOP("Problem", "The video \"%1\" could not be read: %2.");
    case ProblemCode::NoVideoStream:
        return QT_TRANSLATE_NOOP(
            "Problem", "\"%1\" has no video stream to convert (only sound, or a single picture such as a cover).");
    case ProblemCode::VideoCodecUnknown:
        return QT_TRANSLATE_NOOP("Problem", "The video \"%1\" is encoded as %2, which this program cannot decode.");
    case ProblemCode::VideoNotEncoded:
        return QT_TRANSLATE_NOOP("Problem", "The mosaic video of \"%1\" could not be encoded: %2.");
    // The frame size is one value, already joined as "W x H", which is why the side limit is %3
    // and not %4.
    case ProblemCode::VideoTooLarge:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The mosaic video of \"%1\" could not be encoded: its frames are %2 pixels, and libx264 takes at most "
            "%3 pixels on a side.");
    case ProblemCode::VideoSizeRefused:
        return QT_TRANSLATE_NOOP("Problem",
                                 "The mosaic video of \"%1\" could not be encoded: libx264 refused its frames of %2 "
                                 "pixels (%3).");
    case ProblemCode::TrackForPicture:
        return QT_TRANSLATE_NOOP(
            "Problem", "Not converted: --center-track moves the centre through a video, and this is a picture.");
    // The marks need not stand in the order of the values: the line number is the second value but
    // is read first here. A translation may reorder them in the same way.
    case ProblemCode::TrackUnreadable:
        return QT_TRANSLATE_NOOP("Problem",
                                 "Line %2 of the centre track \"%1\" is not \"seconds,x,y\": \"%3\".");
    case ProblemCode::TrackEmpty:
        return QT_TRANSLATE_NOOP("Problem", "The centre track \"%1\" holds no \"seconds,x,y\" line.");
    case ProblemCode::TrackTooLarge:
        return QT_TRANSLATE_NOOP("Problem",
                                 "The centre track \"%1\" is too large: a centre track may hold at most %2.");
    case ProblemCode::NoPixels:
        return QT_TRANSLATE_NOOP("Problem", "The picture has no pixels.");
    case ProblemCode::SideTooLong:
        return QT_TRANSLATE_NOOP("Problem", "Pictures more than %1 pixels long on one side are not supported.");
    case ProblemCode::DetailNegative:
        return QT_TRANSLATE_NOOP("Problem", "The detail area size must be 0 or more pixels.");
    case ProblemCode::DetailTooLarge:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "A detail area of %1 pixels is larger than the %2 picture. Choose a detail area size of at most %3.");
    // Eight values, the most of any code. fill_wording reads a single digit after the % sign, so
    // nine is the ceiling for a wording.
    case ProblemCode::DetailOutside:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The detail area of %1 pixels around the centre (%2, %3) does not fit inside the %4 picture. For "
            "this size the centre x must lie between %5 and %6, and y between %7 and %8.");
    case ProblemCode::IncrementUnreadable:
        return QT_TRANSLATE_NOOP("Problem", "The increment is out of range: it is too large to be read as a number.");
    case ProblemCode::FirstRowTooNarrow:
        return QT_TRANSLATE_NOOP("Problem", "The first row must be at least 1 pixel wide.");
    case ProblemCode::FactorNarrowsBlocks:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "With the factor %1 the block width falls to %2 pixels in row %3 before the picture is covered. Use "
            "a factor of 1 or more.");
    case ProblemCode::IncrementNarrowsBlocks:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "With the increment %1 the block width falls to %2 pixels in row %3 before the picture is covered. "
            "Use an increment above 0.");
    case ProblemCode::BlocksTooWide:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The block width grows past %1 pixels in row %2. Use a smaller first row or a slower growth.");
    case ProblemCode::TooManyRows:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "This net would need %1 rows to cover the picture, more than the %2 rows a net may have. Use a wider "
            "first row, a faster growth or a larger detail area.");
    // Takes the same two values as TooManyRows, but its first is only a lower bound: the rows
    // counted so far, not the rows the net would need.
    case ProblemCode::TooManyRowsAtLeast:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "This net would need more than %1 rows to cover the picture, more than the %2 rows a net may have. "
            "Use a wider first row, a faster growth or a larger detail area.");
    case ProblemCode::TooManyRectangles:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "This net would need %1 rectangles (%2 blocks and %3 detail-area pixels), more than the %4 a mosaic "
            "may have: its SVG alone would take about %5 GB. Use a wider first row, a faster growth or a smaller "
            "detail area.");
    case ProblemCode::OutputFolderMissing:
        return QT_TRANSLATE_NOOP("Problem", "The output folder \"%1\" does not exist.");
    // Made by output_folder_name_too_long, which writes both limits as plain digits.
    // value_is_count does not list them, so a front shows them as they are.
    case ProblemCode::OutputFolderNameTooLong:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The name of the output folder \"%1\" is too long: the system takes paths of at most %2 bytes, "
            "with at most %3 bytes for each name in them.");
    case ProblemCode::OutputFolderNotFolder:
        return QT_TRANSLATE_NOOP("Problem", "The output folder \"%1\" is not a folder.");
    case ProblemCode::OutputFolderReadOnly:
        return QT_TRANSLATE_NOOP("Problem", "The output folder \"%1\" cannot be written to.");
    case ProblemCode::OutputNameTooLong:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The output name \"%1\" is longer than the %2 bytes a file name may have in \"%3\". Use a shorter "
            "picture name.");
    case ProblemCode::OutputFolderInTheWay:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "The output \"%1\" cannot be written: a folder of that name is in the way.");
    case ProblemCode::OutputNotWritten:
        return QT_TRANSLATE_NOOP("Problem", "Could not write \"%1\": %2");
    case ProblemCode::FolderNotCreated:
        return QT_TRANSLATE_NOOP("Problem", "Could not create the folder \"%1\": %2");
    case ProblemCode::PngNotEncoded:
        return QT_TRANSLATE_NOOP("Problem", "Could not encode a PNG picture.");
    case ProblemCode::NoMemoryToConvert:
        return QT_TRANSLATE_NOOP("Problem", "There is not enough memory to convert \"%1\".");
    case ProblemCode::ConversionFailed:
        return QT_TRANSLATE_NOOP("Problem", "The conversion of \"%1\" failed: %2");
    case ProblemCode::ConversionFailedUnknown:
        return QT_TRANSLATE_NOOP("Problem", "The conversion of \"%1\" failed for an unknown reason.");
    // The first value is the reason here, not a path as in the two codes after it. The wording
    // says "it", so whoever shows the message has to make clear which picture is meant.
    case ProblemCode::ProcessNotStarted:
        return QT_TRANSLATE_NOOP("Problem", "No process could be started to convert it: %1.");
    case ProblemCode::ProcessStopped:
        return QT_TRANSLATE_NOOP("Problem", "The conversion of \"%1\" stopped unexpectedly (%2).");
    case ProblemCode::ProcessStoppedSaying:
        return QT_TRANSLATE_NOOP("Problem", "The conversion of \"%1\" stopped unexpectedly (%2). Last message: %3");
    case ProblemCode::OutputsGivenBefore:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "Not converted again: it was given before, and its outputs (%1) are that conversion's.");
    // %2 is the earlier picture whose outputs are in danger. The refused one is not among the
    // values.
    case ProblemCode::OutputsClash:
        return QT_TRANSLATE_NOOP(
            "Problem",
            "Not converted: its outputs (%1) would overwrite those of \"%2\", given before it. Rename one of "
            "them or convert it into another --output-dir.");
    }
    // Reached only by a number cast to ProblemCode that matches no enumerator. Returning a literal
    // keeps the pointer non-null, which building a std::string from it requires.
    return "";
}

#undef QT_TRANSLATE_NOOP

// The index counts from 0 while the marks count from 1, so index 1 is %2. translated_text asks
// this for each value and rewrites only those answered with true. A count left out here still
// appears, but with its English separators in every language.
bool value_is_count(ProblemCode code, std::size_t index)
{
    switch (code) {
    case ProblemCode::TooManyPixels:
        return index == 1;
    // For BlocksTooWide only the width, index 0, is a count; the row at index 1 is left as
    // written.
    case ProblemCode::SideTooLong:
    case ProblemCode::BlocksTooWide:
        return index == 0;
    case ProblemCode::TooManyRows:
    case ProblemCode::TooManyRowsAtLeast:
        return index <= 1;
    // Covers all five values: rectangles, blocks, detail-area pixels, the most allowed and the
    // gigabytes.
    case ProblemCode::TooManyRectangles:
        return index <= 4;
    default:
        return false;
    }
}

std::string fill_wording(const std::string &wording, const std::vector<std::string> &values)
{
    std::string text;
    text.reserve(wording.size());
    for (std::size_t i = 0; i < wording.size(); ++i) {
        // At the last character there is nothing to look at, and the NUL stands in for it, so a %
        // sign at the very end is copied as plain text.
        const char next = i + 1 < wording.size() ? wording[i + 1] : '\0';
        // '1' gives 0 and '9' gives 8. Any character below '1' wraps round to a huge number, which
        // is harmless because the digit range is tested before the index is used.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (wording[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            text += values[index];
            // Steps over the digit; the loop's own increment then passes the character after it.
            // Just one digit is taken, so "%10" is the first value followed by a 0.
            ++i;
        } else {
            text += wording[i];
        }
    }
    return text;
}

namespace {

// A name's limit belongs to its file system: asked of the nearest folder
// above the path that the system still reaches.
long longest_name_near(std::filesystem::path at)
{
    // Ends for every path, since each turn shortens it until it is "." or the root. For "/a/b/c"
    // it asks "/a/b", then "/a", then "/".
    for (;;) {
        // The parent is taken before the first question, so the path itself is not asked: it may
        // not exist yet or may be too long to reach. A bare name like "out", or an empty path, has
        // no parent and is looked up in the current folder.
        at = at.has_parent_path() ? at.parent_path() : std::filesystem::path(".");
        // pathconf gives -1 both when it cannot reach the folder and when the folder states no
        // limit; either way the search moves one folder up.
        if (const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX); limit > 0)
            return limit;
        // Nothing is left above these two, so the system's compile-time NAME_MAX is the answer.
        if (at == "." || at == at.root_path())
            return NAME_MAX;
    }
}

} // namespace

// Only builds the message and does not test whether the folder is too long. The lookup calls
// pathconf, which may change errno, so a caller that still needs errno has to save it first.
Problem output_folder_name_too_long(const std::string &folder)
{
    // PATH_MAX counts the terminating NUL.
    return {ProblemCode::OutputFolderNameTooLong,
            {folder, std::to_string(PATH_MAX - 1), std::to_string(longest_name_near(folder))}};
}

// Lengths are counted in bytes, as the system counts them, so an accented letter in UTF-8 takes
// two or more. An empty folder text passes.
std::optional<Problem> output_folder_past_name_limits(const std::string &folder)
{
    const std::size_t longestName = static_cast<std::size_t>(longest_name_near(folder));
    // PATH_MAX includes the NUL, so a text of exactly PATH_MAX bytes is already one too long. This
    // agrees with the PATH_MAX - 1 shown in the message.
    bool past = folder.size() >= PATH_MAX;
    for (std::size_t start = 0; !past && start < folder.size();) {
        // After the last slash find gives npos, and the minimum turns that into the end of the
        // text, so the last name is measured like the others.
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        // A name of exactly the limit is accepted: with a limit of 255, 255 bytes pass and 256 are
        // refused. A leading or doubled slash makes an empty name, which is never past the limit.
        past = end - start > longestName;
        // Skips the slash. After the last name, start lies one past the size and the loop ends.
        start = end + 1;
    }
    return past ? std::optional<Problem>(output_folder_name_too_long(folder)) : std::nullopt;
}

// The counts keep their English separators here; translated_text fills the translated wording
// through the same fill_wording but regroups them first.
std::string Problem::text() const { return fill_wording(problem_wording(code), values); }

} // namespace vemora
