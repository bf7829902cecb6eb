// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/report_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace vemora {

namespace {

// Carries a conversion's progress and result over a file descriptor as frames: a tag byte, a
// four-byte length in the machine's own byte order, then that many bytes of text. ReportingHost
// and send_outcome write the frames; ReportReader::take puts them together again from pieces of
// any size, and deliver turns each into a HostWindow call or a stored outcome. Fields of an
// outcome carry no names, so outcome_fields and outcome_from must go through the same fields in
// the same order.
enum Tag : char { kStep = 's', kRings = 'r', kColour = 'c', kFrames = 'f', kOutcome = 'o' };

using FrameLength = std::uint32_t;

// Fields of an outcome, apart; no path or message holds a NUL byte.
constexpr char kFieldEnd = '\0';

// One write may take only part of the bytes, so the loop goes on from where it stopped: if 4 of 10
// bytes are taken, the next call offers the 6 from offset 4.
void write_all(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was written, so the same range is offered again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the parent is gone; nobody is left to tell
        done += static_cast<std::size_t>(written);
    }
}

// The length counts the text alone, not the five bytes before it. Step 2 becomes 's', the length 1
// and '2', six bytes in all.
std::string frame(char tag, const std::string &text)
{
    const FrameLength length = static_cast<FrameLength>(text.size());
    std::string bytes(1, tag);
    bytes.append(reinterpret_cast<const char *>(&length), sizeof length);
    return bytes + text;
}

// A field counts only once its end byte is found: "a", NUL, NUL gives "a" and an empty field,
// while text after the last NUL is dropped.
std::vector<std::string> fields_of(const std::string &text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(kFieldEnd, start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    return fields;
}

// Text without a leading number gives 0, so a missing field reads as no problem, or as a list of
// no items.
int number_in(const std::string &text) { return std::atoi(text.c_str()); }

// An outcome as fields: a list is its length, then its items.
class FieldWriter {
public:
    void add(const std::string &field) { text_ += field + kFieldEnd; }
    void add(int number) { add(std::to_string(number)); }
    void add(const std::vector<std::string> &list)
    {
        add(static_cast<int>(list.size()));
        for (const std::string &item : list)
            add(item);
    }
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

// Reads them back; a message cut short reads as empty fields.
class FieldReader {
public:
    explicit FieldReader(std::vector<std::string> fields) : fields_(std::move(fields)) {}
    // Reading exactly the last field leaves at_ equal to the size, which is still complete; only a
    // read beyond it tips the balance.
    bool complete() const { return at_ <= fields_.size(); }
    // at_ moves on even when nothing is left, so one missing field is remembered however many
    // reads follow.
    std::string text() { return at_ < fields_.size() ? fields_[at_++] : (++at_, std::string()); }
    int number() { return number_in(text()); }
    std::vector<std::string> list()
    {
        std::vector<std::string> items;
        // The check on complete() keeps a length larger than the fields present from looping on.
        // With a length of 5 and two items left, the third read adds an empty item and ends the
        // loop, so the caller must still ask complete().
        for (int n = number(); n > 0 && complete(); --n)
            items.push_back(text());
        return items;
    }

private:
    std::vector<std::string> fields_;
    std::size_t at_ = 0;
};

std::string outcome_fields(const ConversionOutcome &outcome)
{
    FieldWriter w;
    // This flag tells the reader whether a code and a list of values come next; without a problem
    // neither is written.
    w.add(outcome.problem ? 1 : 0);
    if (outcome.problem) {
        w.add(static_cast<int>(outcome.problem->code));
        w.add(outcome.problem->values);
    }
    w.add(static_cast<int>(outcome.outputs.size()));
    for (const OutputFile &file : outcome.outputs) {
        w.add(static_cast<int>(file.kind));
        w.add(file.path);
    }
    w.add(outcome.net.center.x);
    w.add(outcome.net.center.y);
    w.add(outcome.net.det_area_size);
    w.add(outcome.center_reason);
    w.add(outcome.detail_reason);
    w.add(outcome.library_messages);
    w.add(outcome.warnings);
    return w.text();
}

std::optional<ConversionOutcome> outcome_from(FieldReader r)
{
    ConversionOutcome outcome;
    if (r.number() != 0) {
        const auto code = static_cast<ProblemCode>(r.number());
        outcome.problem = Problem{code, r.list()};
    }
    for (int n = r.number(); n > 0 && r.complete(); --n) {
        const auto kind = static_cast<OutputKind>(r.number());
        outcome.outputs.push_back({kind, r.text()});
    }
    outcome.net.center.x = r.number();
    outcome.net.center.y = r.number();
    outcome.net.det_area_size = r.number();
    outcome.center_reason = r.text();
    outcome.detail_reason = r.text();
    outcome.library_messages = r.text();
    outcome.warnings = r.list();
    // One check at the end is enough, because at_ never goes back: a shortage at any earlier field
    // still shows here.
    if (!r.complete())
        return std::nullopt;
    return outcome;
}

} // namespace

ReportingHost::ReportingHost(int fd, bool reportProgress)
    : fd_(fd)
    , reportProgress_(reportProgress)
{
}

void ReportingHost::step_started(ConversionStep step)
{
    send(kStep, std::to_string(static_cast<int>(step)));
}

void ReportingHost::set_net_progress(int rings_done, int rings_total)
{
    send(kRings, std::to_string(rings_done) + " " + std::to_string(rings_total));
}

void ReportingHost::set_color_progress(int percent) { send(kColour, std::to_string(percent)); }

void ReportingHost::set_frame_progress(long long frames_done, long long frames_total)
{
    send(kFrames, std::to_string(frames_done) + " " + std::to_string(frames_total));
}

// The flag silences progress only. send_outcome writes to the descriptor directly, so the outcome
// goes out either way.
void ReportingHost::send(char tag, const std::string &text) const
{
    if (reportProgress_)
        write_all(fd_, frame(tag, text));
}

void send_outcome(int fd, const ConversionOutcome &outcome)
{
    write_all(fd, frame(kOutcome, outcome_fields(outcome)));
}

// The data may end anywhere, even inside a header. Whole frames are delivered in order and the
// rest waits in pending_: of a six-byte frame, the first 3 bytes deliver nothing, and the other 3
// complete it on the next call.
void ReportReader::take(const char *data, std::size_t size, HostWindow &host)
{
    pending_.append(data, size);
    constexpr std::size_t header = 1 + sizeof(FrameLength);
    std::size_t at = 0;
    while (pending_.size() - at >= header) {
        FrameLength length = 0;
        // The length starts one byte into the frame, so it may be unaligned and is copied out
        // rather than read through a pointer.
        std::memcpy(&length, pending_.data() + at + 1, sizeof length);
        // The loop's condition guarantees that a header is there, so this unsigned subtraction
        // cannot wrap below zero.
        if (pending_.size() - at - header < length)
            break;
        deliver(pending_[at], pending_.substr(at + header, length), host);
        at += header + length;
    }
    // Erasing once after the loop moves the remaining bytes a single time, not once for each
    // frame.
    pending_.erase(0, at);
}

void ReportReader::deliver(char tag, const std::string &text, HostWindow &host)
{
    switch (tag) {
    case kStep:
        host.step_started(static_cast<ConversionStep>(number_in(text)));
        break;
    case kRings: {
        std::istringstream numbers(text);
        int done = 0, total = 0;
        numbers >> done >> total;
        host.set_net_progress(done, total);
        break;
    }
    case kColour:
        host.set_color_progress(number_in(text));
        break;
    case kFrames: {
        std::istringstream numbers(text);
        long long done = 0, total = 0;
        numbers >> done >> total;
        host.set_frame_progress(done, total);
        break;
    }
    case kOutcome:
        // An outcome that was cut short leaves outcome_ as it was; a complete one replaces it.
        if (std::optional<ConversionOutcome> outcome = outcome_from(FieldReader(fields_of(text))))
            outcome_ = std::move(outcome);
        break;
    // A frame with an unknown tag is passed over, since take already knows its length and where
    // the next one starts.
    default:
        break;
    }
}

} // namespace vemora
