// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

// How one picture of a batch ended.
struct PictureReport {
    ConversionOutcome outcome; // converted when its error is empty
    std::string chatter;       // what the libraries wrote to the terminal while it converted
};

// The first line libraries wrote, with the number of lines after it:
// "libpng warning: iCCP: known incorrect sRGB profile (and 2 more lines)".
// Empty when they wrote nothing but blanks.
std::string library_message(const std::string &chatter);

// The batch program's lines (see "The batch program's lines" in the
// README): each picture's line, in input order whatever order the
// pictures end in, and the summary. A converted picture's line goes to
// out; a failure's line goes to err, and so does one warning line for a
// picture that converted with warnings of its conversion or while its
// libraries complained. Quiet keeps only the failures.
// Names are shown as the terminal can show them.
class BatchReport {
public:
    // media says what each image is (all pictures when empty): with a video
    // among them, the summary counts files.
    BatchReport(std::vector<std::string> images, bool quiet, std::FILE *out, std::FILE *err,
                std::vector<MediaKind> media = {});

    void record(std::size_t picture, PictureReport report);
    // A picture whose output names an earlier picture has claimed.
    void record_clash(std::size_t picture, std::size_t earlier);
    // True when the next picture in input order has a report to print.
    bool has_lines_ready() const;
    // Prints the reports whose turn has come.
    void print_ready();
    // "Converted 3 of 4 pictures" ("files" with a video among them), unless quiet.
    void print_summary();
    // 0 when every picture converted, otherwise 1.
    int exit_status() const;
    // The system's error number of the first line that could not be
    // written to out; 0 when every line was.
    int output_error() const { return outError_; }

private:
    void print(std::size_t picture, const PictureReport &report);
    void line(std::FILE *to, const std::string &text);

    MediaKind media_of(std::size_t picture) const;

    std::vector<std::string> images_;
    std::vector<MediaKind> media_;
    std::vector<std::optional<PictureReport>> reports_;
    std::size_t printed_ = 0;
    std::size_t converted_ = 0;
    int outError_ = 0;
    bool quiet_;
    std::FILE *out_;
    std::FILE *err_;
};

} // namespace vemora
