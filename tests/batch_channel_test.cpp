// SPDX-License-Identifier: GPL-3.0-or-later
// What a picture's process reports reaches the batch program whole, however
// the pipe cuts the stream.
#include "cli/report_channel.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

using namespace vemora;

namespace {

// Everything written to a pipe by the body, read back.
template <typename Body>
std::string through_a_pipe(Body body)
{
    // The second descriptor is the end written to, the first the end read from.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // Nothing reads until the body is done, so all it writes must fit the pipe's buffer, or the
    // write would block for good. The writing end is then closed, as the read loop sees the end of
    // the stream only once no writer is left.
    body(fds[1]);
    ::close(fds[1]);
    std::string bytes;
    char buffer[4096];
    // Read gives 0 at the end of the stream and -1 on an error; either ends the loop.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    return bytes;
}

} // namespace

TEST(ReportChannel, ProgressAndOutcomeArriveWholeInPiecesOfAnySize)
{
    // The values are picked to upset a careless encoding: a byte that is not valid UTF-8, a
    // negative coordinate, and a comma and line breaks inside texts.
    ConversionOutcome sent;
    sent.outputs = output_files_for("o", "caf\xe9.png");
    sent.net.center = {-3, 41};
    sent.net.det_area_size = 8;
    sent.center_reason = "face";
    sent.detail_reason = "cat face";
    sent.warnings = {"first", "second, with\nnew line"};
    sent.library_messages = "libpng warning: iCCP: known incorrect sRGB profile\n";
    const std::string bytes = through_a_pipe([&](int fd) {
        ReportingHost host(fd, true);
        host.step_started(ConversionStep::Decoding);
        host.step_started(ConversionStep::BuildingNet);
        host.set_net_progress(100, 250);
        host.set_color_progress(40);
        send_outcome(fd, sent);
    });

    // Pieces of one byte cut every field and number apart, pieces of three cut at shifting places,
    // and the last size hands over everything at once. Each size gets a fresh reader and host, so
    // nothing carries over.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, bytes.size()}) {
        vemora::testing::RecordingHost replayed;
        ReportReader reader;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // Checked before each piece is taken, so the outcome may appear only once the last
            // piece is in.
            EXPECT_FALSE(reader.outcome()) << "the outcome comes last; piece " << piece;
            reader.take(bytes.data() + at, std::min(piece, bytes.size() - at), replayed);
        }
        EXPECT_EQ(replayed.steps, (std::vector<ConversionStep>{ConversionStep::Decoding, ConversionStep::BuildingNet}));
        EXPECT_EQ(replayed.net, (std::vector<std::pair<int, int>>{{100, 250}}));
        EXPECT_EQ(replayed.color, std::vector<int>{40});
        // Stops the test before the outcome is dereferenced below.
        ASSERT_TRUE(reader.outcome()) << "piece " << piece;
        const ConversionOutcome &got = *reader.outcome();
        EXPECT_TRUE(got.ok());
        ASSERT_EQ(got.outputs.size(), sent.outputs.size());
        for (std::size_t i = 0; i < sent.outputs.size(); ++i) {
            EXPECT_EQ(got.outputs[i].kind, sent.outputs[i].kind);
            EXPECT_EQ(got.outputs[i].path, sent.outputs[i].path);
        }
        EXPECT_EQ(got.library_messages, sent.library_messages);
        EXPECT_EQ(got.net.center, sent.net.center);
        EXPECT_EQ(got.net.det_area_size, 8);
        EXPECT_EQ(got.center_reason, "face");
        EXPECT_EQ(got.detail_reason, "cat face");
        EXPECT_EQ(got.warnings, sent.warnings);
    }
}

// The same kinds of calls are made with progress switched off: none of them may reach the
// replaying host, while the outcome still must.
TEST(ReportChannel, AFailureAndNoProgressWhenNoneIsShown)
{
    ConversionOutcome sent;
    sent.problem = Problem{ProblemCode::PictureMissing, {"x.png"}};
    const std::string bytes = through_a_pipe([&](int fd) {
        ReportingHost host(fd, false);
        host.step_started(ConversionStep::Decoding);
        host.set_net_progress(1, 2);
        send_outcome(fd, sent);
    });
    vemora::testing::RecordingHost replayed;
    ReportReader reader;
    reader.take(bytes.data(), bytes.size(), replayed);
    EXPECT_TRUE(replayed.steps.empty());
    EXPECT_TRUE(replayed.net.empty());
    ASSERT_TRUE(reader.outcome());
    ASSERT_TRUE(reader.outcome()->problem);
    EXPECT_EQ(reader.outcome()->problem->code, ProblemCode::PictureMissing);
    EXPECT_EQ(reader.outcome()->problem->values, sent.problem->values);
    // The sentence is built on the receiving side from the code and values that crossed the pipe,
    // so it shows that both arrived usable.
    EXPECT_EQ(reader.outcome()->error_text(), "The picture \"x.png\" does not exist.");
}
