// SPDX-License-Identifier: GPL-3.0-or-later
// The batch program's lines: live progress on a terminal, each picture's
// line in input order, the summary, and names shown as the terminal allows.
#include "cli/batch_report.h"
#include "cli/output_claims.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <locale.h>

using namespace vemora;

namespace {

// A FILE* whose text the test reads back.
class MemoryFile {
public:
    // The stream keeps the addresses of data_ and size_ and stores the buffer there. Both are
    // declared before file_, so their initial values are set before the stream opens and cannot
    // overwrite what it stored.
    MemoryFile() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryFile()
    {
        // Closing comes first, as it may still write to the buffer and move it. The buffer then
        // belongs to the caller and is released with free.
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE *get() { return file_; }
    std::string text()
    {
        // The buffer's address and size are current only after a flush, and the next write may
        // move it, so the text is returned as a copy.
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE *file_;
};

// Return to the first column, then the terminal's sequence for erasing to the end of the line.
const std::string kErase = "\r\033[K";

// What the terminal line shows now: the text after the last erase.
std::string shown_now(const std::string &written)
{
    // For an erase, "a.png: starting", another erase and "a.png: decoding" this gives "a.png:
    // decoding". When an erase came last the result is empty, which is how the tests see a cleared
    // line.
    const std::size_t last = written.rfind(kErase);
    return last == std::string::npos ? written : written.substr(last + kErase.size());
}

// Runs the body with LC_CTYPE of the given locale on this thread only.
void in_locale(const char *name, const std::function<void()> &body)
{
    const locale_t wanted = newlocale(LC_CTYPE_MASK, name, nullptr);
    // A failure here leaves only this helper: the body is skipped and the test is marked as
    // failed.
    ASSERT_NE(wanted, nullptr) << name;
    const locale_t before = uselocale(wanted);
    body();
    // The former locale goes back first, because a locale still in use must not be freed. A failed
    // assertion inside the body returns from the body alone, so this is reached all the same.
    uselocale(before);
    freelocale(wanted);
}

} // namespace

// Each case drives a new progress through its events and compares only the line on show at the
// end, not the redraws before it.
TEST(TerminalProgress, ShowsWhatEachRunningPictureIsDoing)
{
    using Events = std::function<void(TerminalProgress &)>;
    struct Case {
        const char *name;
        Events events;
        std::string line;
    };
    const Case cases[] = {
        {"at once, before the child reports", [](TerminalProgress &p) { p.start(0, "a.png"); }, "a.png: starting"},
        {"decoding", [](TerminalProgress &p) { p.start(0, "a.png").step_started(ConversionStep::Decoding); },
         "a.png: decoding"},
        {"ring 100 of a longer net is no finished net",
         [](TerminalProgress &p) {
             // One picture's host serves for all its later events; each new event replaces what
             // the line said about that picture.
             HostWindow &h = p.start(0, "a.png");
             h.step_started(ConversionStep::BuildingNet);
             h.set_net_progress(100, 250);
         },
         "a.png: ring 100 of 250"},
        {"colouring",
         [](TerminalProgress &p) {
             HostWindow &h = p.start(0, "a.png");
             h.set_net_progress(250, 250);
             h.step_started(ConversionStep::Colouring);
             h.set_color_progress(40);
         },
         "a.png: colouring 40%"},
        {"writing", [](TerminalProgress &p) { p.start(0, "a.png").step_started(ConversionStep::Writing); },
         "a.png: writing"},
        {"running pictures together, in input order",
         [](TerminalProgress &p) {
             // Picture 3 starts before picture 1, but the line is ordered by the number given to
             // start, so b comes before d.
             p.start(3, "d.png").set_net_progress(2, 9);
             p.start(1, "b.png").step_started(ConversionStep::Decoding);
         },
         "b.png: decoding  |  d.png: ring 2 of 9"},
        {"a picture that ended leaves the line",
         [](TerminalProgress &p) {
             p.start(0, "a.png");
             p.start(1, "b.png").set_color_progress(7);
             p.stop(0);
         },
         "b.png: colouring 7%"},
        {"names shown as the terminal allows",
         [](TerminalProgress &p) { p.start(0, "caf\xe9\n.png").step_started(ConversionStep::Decoding); },
         "caf\\xE9\\x0A.png: decoding"},
    };
    for (const Case &c : cases) {
        // A fixed locale keeps the escaping independent of the environment the tests run in.
        in_locale("C.UTF-8", [&] {
            MemoryFile out;
            // A width of 0 sets no limit. The progress is declared after the file, so it ends
            // first and can still write its last erase.
            TerminalProgress progress(out.get(), 0);
            c.events(progress);
            EXPECT_EQ(shown_now(out.text()), c.line) << c.name;
        });
    }
}

TEST(TerminalProgress, FitsTheTerminalAndErasesItselfBeforeOtherLines)
{
    MemoryFile out;
    {
        // The inner block ends the progress while the file lives on, so that its final erase can
        // be read below.
        TerminalProgress progress(out.get(), 12);
        progress.start(0, "a-long-name.png").step_started(ConversionStep::Decoding);
        // The name is cut after 11 characters, one less than the width of 12.
        EXPECT_EQ(shown_now(out.text()), "a-long-name") << "one column stays free";
        progress.hide();
        EXPECT_EQ(shown_now(out.text()), "");
        // Showing brings the same line back without any new event, so the progress must remember
        // each picture's state while hidden.
        progress.show();
        EXPECT_EQ(shown_now(out.text()), "a-long-name");
    }
    EXPECT_EQ(shown_now(out.text()), "") << "a progress that ends leaves no line behind";
}

TEST(TerminalText, BytesTheLocaleCannotShowAreEscaped)
{
    struct Case {
        const char *locale;
        std::string bytes;
        std::string shown;
    };
    // In UTF-8 the pair C3 A9 is one letter and passes unchanged, while E9 or C3 alone is
    // incomplete and is escaped byte by byte. Tab and DEL are valid but not printable. In the C
    // locale both bytes of the same pair are escaped.
    const Case cases[] = {
        {"C.UTF-8", "caf\xc3\xa9.png", "caf\xc3\xa9.png"},
        {"C.UTF-8", "caf\xe9.png", "caf\\xE9.png"},
        {"C.UTF-8", "a\tb\x7f", "a\\x09b\\x7F"},
        {"C.UTF-8", "\xc3", "\\xC3"},
        {"C", "caf\xe9.png", "caf\\xE9.png"},
        {"C", "caf\xc3\xa9.png", "caf\\xC3\\xA9.png"},
        {"C", "plain name.png", "plain name.png"},
    };
    for (const Case &c : cases)
        in_locale(c.locale, [&] { EXPECT_EQ(printable(c.bytes), c.shown) << c.locale << ": " << c.bytes; });
}

TEST(TerminalText, CutsAtWholeCharactersByColumns)
{
    in_locale("C.UTF-8", [] {
        // The text is three columns in five bytes; two columns keep the first letter's two bytes
        // and the t. Counting bytes instead would keep the first letter alone.
        EXPECT_EQ(fit_to_columns("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
        // Each character takes three bytes and two columns, so the second would need a fourth
        // column and the third stays empty.
        EXPECT_EQ(fit_to_columns("\xe6\x97\xa5\xe6\x9c\xac", 3), "\xe6\x97\xa5") << "wide characters take two columns";
        EXPECT_EQ(fit_to_columns("abc", 0), "abc");
    });
}

namespace {

// With no problem set, the report counts as converted. The centre and detail given here are the
// ones that appear in the expected lines below.
PictureReport converted(const std::string &stem, const std::string &chatter = {})
{
    PictureReport r;
    r.outcome.outputs = output_files_for("o", stem + ".png");
    r.outcome.net.center = {60, 40};
    r.outcome.net.det_area_size = 8;
    r.chatter = chatter;
    return r;
}

// A picture that was not found.
PictureReport missing(const std::string &path)
{
    // A failure needs no outputs, as its line is made from the problem alone.
    PictureReport r;
    r.outcome.problem = Problem{ProblemCode::PictureMissing, {path}};
    return r;
}

} // namespace

// The reports are recorded in the order 2, 0, 1. Printing goes on from the first picture not yet
// printed and stops at the first gap: after 0 only a's failure appears, and recording 1 releases
// both b and c.
TEST(BatchReport, PrintsEachPicturesLinesInInputOrderWhateverOrderTheyEnd)
{
    MemoryFile out, err;
    BatchReport report({"a.png", "b.png", "c.png"}, false, out.get(), err.get());
    report.record(2, converted("c"));
    report.print_ready();
    EXPECT_EQ(out.text(), "") << "c waits for a and b";
    report.record(0, missing("a.png"));
    report.print_ready();
    EXPECT_EQ(err.text(), "vemora-convert: a.png: The picture \"a.png\" does not exist.\n");
    EXPECT_EQ(out.text(), "");
    report.record(1, converted("b"));
    report.print_ready();
    EXPECT_EQ(out.text(), "b.png: centre 60,40, detail 8 -> o/b_net.png, o/b_color_output.png, o/b_output.svg\n"
                          "c.png: centre 60,40, detail 8 -> o/c_net.png, o/c_color_output.png, o/c_output.svg\n");
    // The summary goes to the error stream, so the output stream holds nothing but the pictures'
    // own lines.
    report.print_summary();
    EXPECT_EQ(err.text(), "vemora-convert: a.png: The picture \"a.png\" does not exist.\n"
                          "Converted 2 of 3 pictures\n");
    // One failure among three pictures is enough for a status of 1.
    EXPECT_EQ(report.exit_status(), 1);
}

TEST(BatchReport, WhatLibrariesWroteAndTheConversionsWarningsBecomeOneWarningLine)
{
    struct Case {
        const char *name;
        std::string chatter;
        std::vector<std::string> warnings;
        std::string err;
    };
    // Blank lines do not count: "first", "second", an empty line and "third" make one line shown
    // and two more. The conversion's own warnings come before what the library wrote, joined by a
    // semicolon.
    const Case cases[] = {
        {"nothing written", "", {}, ""},
        {"blanks only", "\n  \n", {}, ""},
        {"one line", "libpng warning: tEXt: CRC error\n", {},
         "vemora-convert: w.png: converted with a warning: libpng warning: tEXt: CRC error\n"},
        {"several lines", "first\nsecond\n\nthird", {},
         "vemora-convert: w.png: converted with a warning: first (and 2 more lines)\n"},
        {"the conversion's and the library's", "libpng warning: x\n", {"No face found."},
         "vemora-convert: w.png: converted with a warning: No face found.; libpng warning: x\n"},
    };
    for (const Case &c : cases) {
        MemoryFile out, err;
        BatchReport report({"w.png"}, false, out.get(), err.get());
        PictureReport picture = converted("w", c.chatter);
        picture.outcome.warnings = c.warnings;
        report.record(0, picture);
        report.print_ready();
        EXPECT_EQ(err.text(), c.err) << c.name;
        // A warning does not make the run a failure.
        EXPECT_EQ(report.exit_status(), 0) << c.name;
    }
}

TEST(BatchReport, AChosenCentreAndDetailSayWhyInThePicturesLine)
{
    struct Case {
        const char *centreReason;
        const char *detailReason;
        const char *line;
    };
    // A reason goes in brackets after its value, and an empty one leaves out the brackets too. The
    // two reasons are independent: the first case has one for the centre only.
    const Case cases[] = {
        {"face", "", "a.png: centre 60,40 (face), detail 8 -> o/a_net.png, o/a_color_output.png, o/a_output.svg\n"},
        {"cat face, moved inside", "cat face",
         "a.png: centre 60,40 (cat face, moved inside), detail 8 (cat face) -> o/a_net.png, o/a_color_output.png, "
         "o/a_output.svg\n"},
        {"middle", "default",
         "a.png: centre 60,40 (middle), detail 8 (default) -> o/a_net.png, o/a_color_output.png, o/a_output.svg\n"},
    };
    for (const Case &c : cases) {
        MemoryFile out, err;
        BatchReport report({"a.png"}, false, out.get(), err.get());
        PictureReport picture = converted("a");
        picture.outcome.center_reason = c.centreReason;
        picture.outcome.detail_reason = c.detailReason;
        report.record(0, picture);
        report.print_ready();
        EXPECT_EQ(out.text(), c.line);
    }
}

// Picture a would give a line on each stream, its result and its warning, and both must vanish
// along with the summary. The exit status still tells of the failure.
TEST(BatchReport, QuietKeepsOnlyTheFailures)
{
    MemoryFile out, err;
    BatchReport report({"a.png", "b.png"}, true, out.get(), err.get());
    report.record(0, converted("a", "libpng warning: tEXt: CRC error\n"));
    report.record(1, missing("b.png"));
    report.print_ready();
    report.print_summary();
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "vemora-convert: b.png: The picture \"b.png\" does not exist.\n");
    EXPECT_EQ(report.exit_status(), 1);
}

TEST(BatchReport, OnePictureIsOnePicture)
{
    MemoryFile out, err;
    BatchReport report({"a.png"}, false, out.get(), err.get());
    report.record(0, converted("a"));
    report.print_ready();
    report.print_summary();
    // The total decides between singular and plural.
    EXPECT_EQ(err.text(), "Converted 1 of 1 picture\n");
    EXPECT_EQ(report.exit_status(), 0);
}

TEST(BatchReport, WithAVideoAmongThemTheSummaryCountsFiles)
{
    MemoryFile out, err;
    // The kinds stand in the same order as the names. One video is enough to change the summary's
    // word for the whole batch.
    BatchReport report({"a.png", "clip.MOV"}, false, out.get(), err.get(), {MediaKind::Picture, MediaKind::Video});
    report.record(0, converted("a"));
    PictureReport video;
    // Centre and detail are left as they start, hence the zeros in the expected line. The output's
    // extension is the input's in lower case.
    video.outcome.outputs = output_files_for("o", "clip.MOV", MediaKind::Video);
    report.record(1, video);
    report.print_ready();
    report.print_summary();
    EXPECT_EQ(out.text(), "a.png: centre 60,40, detail 8 -> o/a_net.png, o/a_color_output.png, o/a_output.svg\n"
                          "clip.MOV: centre 0,0, detail 0 -> o/clip_mosaic.mov\n");
    EXPECT_EQ(err.text(), "Converted 2 of 2 files\n");
}

TEST(TerminalText, AVideosProgressCountsFramesAndTheTimeLeft)
{
    // The time left is the time spent per finished frame times the frames to go: 30 frames in 10
    // seconds leave 90 frames, or 30 seconds. One frame in 2 seconds leaves 8999 frames, which is
    // 17998 seconds or 299:58. With no total, or one already passed, no estimate is possible and
    // the time spent is shown instead.
    const struct {
        long long done, total;
        double spent;
        const char *text;
    } cases[] = {
        {30, 120, 10.0, "frame 30 of 120, 0:30 left"},
        {1, 9000, 2.0, "frame 1 of 9000, 299:58 left"},
        {120, 120, 61.0, "frame 120 of 120, 0:00 left"},
        {45, 0, 75.4, "frame 45, 1:15 spent"},    // the container does not say how many
        {130, 120, 10.0, "frame 130, 0:10 spent"}, // more than it said
    };
    for (const auto &c : cases)
        EXPECT_EQ(frame_progress_text(c.done, c.total, c.spent), c.text);
}

// Each entry is empty for a picture that may go ahead, or else holds the index of the one that
// took its names. In the video list below, index 2 is the webm file, the first to claim the mkv
// name, which the avi and MKV files then find taken.
TEST(OutputClaims, ALaterPictureWhoseNamesAreTakenClashesWithTheFirstToTakeThem)
{
    using Clashes = std::vector<std::optional<std::size_t>>;
    struct Case {
        const char *name;
        std::vector<std::string> images;
        Clashes clashes;
    };
    // The third file of one stem points to 0 and not to 1, since a refused picture takes no names
    // itself. Stems are compared byte by byte, so neither case nor encoding is evened out. Of
    // "a.tar.png" the stem is "a.tar", which leaves "a" free.
    const Case cases[] = {
        {"different stems", {"a.png", "b.png"}, {std::nullopt, std::nullopt}},
        {"same stem in other folders", {"a/pic.png", "b/pic.png", "c/pic.jpg"}, {std::nullopt, 0, 0}},
        {"the same picture twice", {"a.png", "b.png", "a.png"}, {std::nullopt, std::nullopt, 0}},
        {"with and without extension", {"pic", "pic.png"}, {std::nullopt, 0}},
        {"case differs: other bytes", {"Pic.png", "pic.png"}, {std::nullopt, std::nullopt}},
        {"Latin-1 and UTF-8 e-acute: other bytes", {"caf\xe9.png", "caf\xc3\xa9.png"}, {std::nullopt, std::nullopt}},
        {"only the last extension goes", {"a.tar.png", "a.tar.jpg", "a.png"}, {std::nullopt, 0, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(output_clashes("o", c.images), c.clashes) << c.name;

    // A video's one output is its own: it takes no picture's names, and two
    // videos whose containers differ but whose mosaics share mkv clash.
    EXPECT_EQ(output_clashes("o", {"a.png", "a.mp4", "a.webm", "a.avi", "a.MKV"},
                             {MediaKind::Picture, MediaKind::Video, MediaKind::Video, MediaKind::Video,
                              MediaKind::Video}),
              (Clashes{std::nullopt, std::nullopt, std::nullopt, 2, 2}));
}

TEST(OutputClaims, TheRefusalNamesBothPictures)
{
    MemoryFile out, err;
    BatchReport report({"a/pic.png", "b/pic.png"}, false, out.get(), err.get());
    report.record(0, missing("a/pic.png"));
    // The second picture is the refused one and the first is the one it clashes with. That the
    // first failed as well does not lift the refusal.
    report.record_clash(1, 0);
    report.print_ready();
    const std::string lines = err.text();
    // Drops the first picture's failure line, which also quotes "a/pic.png" and would satisfy the
    // search below by itself.
    const std::string refusal = lines.substr(lines.find('\n') + 1);
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // line begins.
    EXPECT_EQ(refusal.rfind("vemora-convert: b/pic.png: Not converted", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("\"a/pic.png\""), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("pic_net.png"), std::string::npos) << refusal;
    EXPECT_EQ(report.exit_status(), 1);
}
