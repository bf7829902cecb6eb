#include "cli/report_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace vemora {

namespace {

enum Tag : char { kStep = 's', kRings = 'r', kColour = 'c', kOutcome = 'o' };

using FrameLength = std::uint32_t;

// Fields of an outcome, apart; no path or message holds a NUL byte.
constexpr char kFieldEnd = '\0';
// The outcome's fields before its warnings, one field each.
constexpr std::size_t kOutcomeFields = 8;

void write_all(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the parent is gone; nobody is left to tell
        done += static_cast<std::size_t>(written);
    }
}

std::string frame(char tag, const std::string &text)
{
    const FrameLength length = static_cast<FrameLength>(text.size());
    std::string bytes(1, tag);
    bytes.append(reinterpret_cast<const char *>(&length), sizeof length);
    return bytes + text;
}

std::vector<std::string> fields_of(const std::string &text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(kFieldEnd, start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    return fields;
}

int number_in(const std::string &text) { return std::atoi(text.c_str()); }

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

void ReportingHost::send(char tag, const std::string &text) const
{
    if (reportProgress_)
        write_all(fd_, frame(tag, text));
}

void send_outcome(int fd, const ConversionOutcome &outcome)
{
    std::vector<std::string> fields{outcome.error,
                                    outcome.net_path,
                                    outcome.color_path,
                                    outcome.svg_path,
                                    std::to_string(outcome.net.center.x),
                                    std::to_string(outcome.net.center.y),
                                    std::to_string(outcome.net.det_area_size),
                                    outcome.center_reason};
    fields.insert(fields.end(), outcome.warnings.begin(), outcome.warnings.end());
    std::string text;
    for (const std::string &field : fields)
        text += field + kFieldEnd;
    write_all(fd, frame(kOutcome, text));
}

void ReportReader::take(const char *data, std::size_t size, HostWindow &host)
{
    pending_.append(data, size);
    constexpr std::size_t header = 1 + sizeof(FrameLength);
    std::size_t at = 0;
    while (pending_.size() - at >= header) {
        FrameLength length = 0;
        std::memcpy(&length, pending_.data() + at + 1, sizeof length);
        if (pending_.size() - at - header < length)
            break;
        deliver(pending_[at], pending_.substr(at + header, length), host);
        at += header + length;
    }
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
    case kOutcome: {
        const std::vector<std::string> f = fields_of(text);
        if (f.size() < kOutcomeFields)
            break;
        ConversionOutcome outcome;
        outcome.error = f[0];
        outcome.net_path = f[1];
        outcome.color_path = f[2];
        outcome.svg_path = f[3];
        outcome.net.center = {number_in(f[4]), number_in(f[5])};
        outcome.net.det_area_size = number_in(f[6]);
        outcome.center_reason = f[7];
        outcome.warnings.assign(f.begin() + kOutcomeFields, f.end());
        outcome_ = std::move(outcome);
        break;
    }
    default:
        break;
    }
}

} // namespace vemora
