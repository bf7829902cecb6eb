// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vemora {

// Why something could not be done, as a code and the values its message
// names. The English message is made from the code's wording and the values,
// so a front can say the same in another language from the code alone.
enum class ProblemCode {
    // The picture file and its decoding.
    PictureMissing,      // path
    LinkToNothing,       // path, where the link leads
    PathIsFolder,        // path
    NotRegularFile,      // path
    CannotOpen,          // path
    FileEmpty,           // path
    Undecodable,         // path
    JpegCutOff,          // path
    NoMemoryToRead,      // path
    TooManyPixels,       // path, ceiling
    // A video and its streams.
    VideoUnreadable,     // path, the library's reason
    NoVideoStream,       // path
    VideoCodecUnknown,   // path, codec
    VideoNotEncoded,     // path, the library's reason
    VideoTooLarge,       // path, size "W x H", the longest side the encoder takes
    VideoSizeRefused,    // path, size "W x H", the library's reason
    TrackForPicture,
    TrackUnreadable,     // path, line number, line
    TrackEmpty,          // path
    TrackTooLarge,       // path, the largest size
    // The net's parameters.
    NoPixels,
    SideTooLong,             // longest side
    DetailNegative,
    DetailTooLarge,          // size, picture "W x H", shorter side
    DetailOutside,           // size, x, y, picture, x min, x max, y min, y max
    IncrementUnreadable,
    FirstRowTooNarrow,
    FactorNarrowsBlocks,     // factor, width, row
    IncrementNarrowsBlocks,  // increment, width, row
    BlocksTooWide,           // widest block, row
    TooManyRows,             // rows needed, rows allowed
    TooManyRowsAtLeast,      // rows counted, rows allowed
    TooManyRectangles,       // rectangles, blocks, detail pixels, most, gigabytes
    // The outputs.
    OutputFolderMissing,     // folder
    OutputFolderNameTooLong, // folder, longest path, longest name
    OutputFolderNotFolder,   // folder
    OutputFolderReadOnly,    // folder
    OutputNameTooLong,       // name, bytes, folder
    OutputFolderInTheWay,    // output
    OutputNotWritten,        // output, the system's reason
    FolderNotCreated,        // folder, the system's reason
    PngNotEncoded,
    // The conversion as a whole.
    NoMemoryToConvert,       // path
    ConversionFailed,        // path, reason
    ConversionFailedUnknown, // path
    // A batch's pictures.
    ProcessNotStarted,       // reason
    ProcessStopped,          // path, how it ended
    ProcessStoppedSaying,    // path, how it ended, its last message
    OutputsGivenBefore,      // outputs
    OutputsClash,            // outputs, the earlier picture
};

struct Problem {
    ProblemCode code;
    std::vector<std::string> values;

    // The message in English, for the terminal and as the window's fallback.
    std::string text() const;
};

// The English wording of a code, with %1, %2 … where its values go.
const char *problem_wording(ProblemCode code);
// Whether a code's value (counted from 0) is a count the core writes with
// thousands separators, the English way, so that a front can write it anew.
bool value_is_count(ProblemCode code, std::size_t index);
// The wording with each %N replaced by the Nth value, in one pass, so a
// value that holds a % sign stays as it is.
std::string fill_wording(const std::string &wording, const std::vector<std::string> &values);

// The refusal of an output folder whose path the system finds too long
// (ENAMETOOLONG), with the system's limits for a path and for a name in it.
Problem output_folder_name_too_long(const std::string &folder);
// That refusal when the path, or a name in it, is past those limits: found
// from its text, before any folder on it is made.
std::optional<Problem> output_folder_past_name_limits(const std::string &folder);

// Thrown where a failure must leave deep work at once (a write in the
// middle of a stream); the conversion turns it back into a Problem.
struct ProblemThrown {
    Problem problem;
};
[[noreturn]] inline void throw_problem(ProblemCode code, std::vector<std::string> values = {})
{
    throw ProblemThrown{Problem{code, std::move(values)}};
}

// A value, or the Problem that kept it from being made: the one form every
// step of the core that can fail returns.
// A move throws only where T's does (cv::Mat's is not noexcept).
template <typename T>
class Result { // NOLINT(bugprone-exception-escape)
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Problem problem) : state_(std::move(problem)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }
    const Problem &problem() const { return std::get<1>(state_); }

private:
    std::variant<T, Problem> state_;
};

// The English message of a result's problem; empty when it has none.
template <typename T>
std::string problem_text(const Result<T> &result)
{
    return result.ok() ? std::string() : result.problem().text();
}

// Nothing to give back but success.
struct Done {};
using Check = Result<Done>;
inline Check checked() { return Done{}; }

} // namespace vemora
