// SPDX-License-Identifier: GPL-3.0-or-later
#include "container_guess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace vemora {

namespace {

// Enough of the start for every container FFmpeg knows to show itself.
constexpr std::size_t kProbeBytes = 1 << 20;

// Formats FFmpeg reads that are not movies of their own: pictures, which
// stay on the picture path, and lists that make it open other files.
bool is_excluded(const char *name)
{
    static const char *const kExcluded[] = {"image2", "gif", "apng", "webp", "ico", "tty", "hls", "concat",
                                           "dash", "ffmetadata", "mpjpeg", "jpegxl_anim", "alias_pix",
                                           "brender_pix", "sdp", "rtsp", "data"};
    const std::size_t length = std::strlen(name);
    if (length > 5 && std::strcmp(name + length - 5, "_pipe") == 0)
        return true;
    for (const char *excluded : kExcluded)
        if (std::strcmp(name, excluded) == 0)
            return true;
    return false;
}

std::vector<unsigned char> read_start(const std::string &path)
{
    std::vector<unsigned char> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.resize(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
        std::size_t got = 0;
        while (got < kProbeBytes) {
            const ssize_t n = ::read(fd, bytes.data() + got, kProbeBytes - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

const AVInputFormat *guess_container(const std::string &path)
{
    std::vector<unsigned char> bytes = read_start(path);
    if (bytes.empty())
        return nullptr;
    const std::size_t size = bytes.size();
    bytes.resize(size + AVPROBE_PADDING_SIZE, 0);
    AVProbeData probe{};
    probe.filename = path.c_str();
    probe.buf = bytes.data();
    probe.buf_size = static_cast<int>(size);
    int score = 0;
    const AVInputFormat *format = av_probe_input_format3(&probe, 1, &score);
    // A format guessed from the name alone is no reason to call a file a
    // movie: a picture that fails to decode must still say so.
    if (!format || score <= AVPROBE_SCORE_EXTENSION || is_excluded(format->name))
        return nullptr;
    return format;
}

} // namespace vemora
