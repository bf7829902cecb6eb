// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_report.h"

#include "cli/terminal_text.h"

#include <algorithm>
#include <cerrno>

namespace vemora {

namespace {

// Collects one report for each picture and prints them in the order of the command line, whatever
// order they arrive in. Callers hand in results through record or record_clash, then call
// print_ready, which prints as far as there is no gap. Results go to out_, while errors, warnings
// and the summary go to err_. Only successes that have been printed are counted, so the summary
// and the exit status belong after the last print_ready.
const char *kProgram = "vemora-convert: ";

// Text of nothing but blanks gives an empty string; the early return also keeps the length below
// from being worked out from npos.
std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string joined(const std::vector<std::string> &parts, const std::string &separator)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

} // namespace

// Cuts what the libraries said down to its first line that is not blank, with a count of the
// others: "a\n\nb\nc" becomes "a (and 2 more lines)".
std::string library_message(const std::string &chatter)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < chatter.size()) {
        std::size_t end = chatter.find('\n', start);
        if (end == std::string::npos)
            end = chatter.size();
        if (std::string text = trimmed(chatter.substr(start, end - start)); !text.empty())
            lines.push_back(std::move(text));
        start = end + 1;
    }
    if (lines.empty())
        return {};
    if (lines.size() == 1)
        return lines.front();
    const std::size_t more = lines.size() - 1;
    return lines.front() + " (and " + std::to_string(more) + (more == 1 ? " more line)" : " more lines)");
}

BatchReport::BatchReport(std::vector<std::string> images, bool quiet, std::FILE *out, std::FILE *err,
                         std::vector<MediaKind> media)
    : images_(std::move(images))
    , media_(std::move(media))
    , reports_(images_.size())
    , quiet_(quiet)
    , out_(out)
    , err_(err)
{
}

// The list of media may be shorter than the list of images, even empty; pictures beyond its end
// count as still pictures.
MediaKind BatchReport::media_of(std::size_t picture) const
{
    return picture < media_.size() ? media_[picture] : MediaKind::Picture;
}

// at() throws for an index outside the images given to the constructor.
void BatchReport::record(std::size_t picture, PictureReport report) { reports_.at(picture) = std::move(report); }

// Reports a picture whose outputs an earlier one already claims. The same path given twice gets a
// message of its own; two different paths also name the earlier image.
void BatchReport::record_clash(std::size_t picture, std::size_t earlier)
{
    const std::string outputs = output_paths_text(output_files_for({}, images_[picture], media_of(picture)));
    PictureReport report;
    if (images_[earlier] == images_[picture])
        report.outcome.problem = Problem{ProblemCode::OutputsGivenBefore, {outputs}};
    else
        report.outcome.problem = Problem{ProblemCode::OutputsClash, {outputs, images_[earlier]}};
    record(picture, std::move(report));
}

bool BatchReport::has_lines_ready() const { return printed_ < reports_.size() && reports_[printed_]; }

// With reports for pictures 0 and 2 it prints 0 and stops; once 1 is recorded, the next call
// prints 1 and 2.
void BatchReport::print_ready()
{
    for (; has_lines_ready(); ++printed_)
        print(printed_, *reports_[printed_]);
}

void BatchReport::print(std::size_t picture, const PictureReport &report)
{
    const std::string &image = images_[picture];
    const ConversionOutcome &outcome = report.outcome;
    if (!outcome.ok()) {
        line(err_, kProgram + image + ": " + outcome.error_text());
        return;
    }
    // Counted before the quiet check, because the exit status needs the number in quiet runs too.
    ++converted_;
    if (quiet_)
        return;
    const NetParameters &net = outcome.net;
    const std::string reason = outcome.center_reason.empty() ? "" : " (" + outcome.center_reason + ")";
    line(out_, image + ": centre " + std::to_string(net.center.x) + "," + std::to_string(net.center.y) + reason
                   + ", detail " + std::to_string(net.det_area_size)
                   + (outcome.detail_reason.empty() ? "" : " (" + outcome.detail_reason + ")") + " -> "
                   + output_paths_text(outcome.outputs));
    std::vector<std::string> warnings = outcome.warnings;
    // The decoders' messages came last when the conversion printed them itself.
    if (std::string said = library_message(report.chatter + outcome.library_messages); !said.empty())
        warnings.push_back(std::move(said));
    if (!warnings.empty())
        line(err_, kProgram + image + ": converted with a warning: " + joined(warnings, "; "));
}

void BatchReport::print_summary()
{
    if (quiet_)
        return;
    const std::size_t total = images_.size();
    // A single video among the inputs is enough to call them all files.
    const bool videos = std::find(media_.begin(), media_.end(), MediaKind::Video) != media_.end();
    const char *noun = videos ? (total == 1 ? " file" : " files") : (total == 1 ? " picture" : " pictures");
    line(err_, "Converted " + std::to_string(converted_) + " of " + std::to_string(total) + noun);
}

// A picture whose report was never printed counts as not converted.
int BatchReport::exit_status() const { return converted_ == images_.size() ? 0 : 1; }

void BatchReport::line(std::FILE *to, const std::string &text)
{
    // Each line is flushed whole, so that lines of other programs on the
    // same terminal or pipe fall between ours, not inside them.
    const std::string whole = printable(text) + "\n";
    const bool written = std::fwrite(whole.data(), 1, whole.size(), to) == whole.size();
    // The flush runs even after a short write. Only the first failure on out_ is kept, with EIO
    // standing in when errno is 0.
    if ((std::fflush(to) != 0 || !written) && to == out_ && outError_ == 0)
        outError_ = errno != 0 ? errno : EIO;
}

} // namespace vemora
