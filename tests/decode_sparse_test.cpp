// SPDX-License-Identifier: GPL-3.0-or-later
// Files far larger than any picture they could hold are refused after
// reading little more than their beginning: nothing reads them whole.
#include "input/picture_input.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace vemora;
using namespace vemora::testing;

namespace {

constexpr off_t kHugeSize = off_t{30} << 30; // 30 GiB, mostly a hole

// Writes head, a hole up to kHugeSize and then tail; false where the file
// system cannot leave the hole unallocated.
bool write_sparse(const std::string &path, const Bytes &head, const Bytes &tail)
{
    write_bytes(path, head);
    if (::truncate(path.c_str(), kHugeSize - static_cast<off_t>(tail.size())) != 0)
        return false;
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char *>(tail.data()), static_cast<std::streamsize>(tail.size()));
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size == kHugeSize && info.st_blocks * 512 < (off_t{64} << 20);
}

Bytes without_last(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

std::string unreadable(const std::string &path)
{
    return "The file \"" + path
           + "\" could not be read as a picture: it is not an image, is cut off, or its format is not supported.";
}

} // namespace

TEST(HugeSparseFiles, RefusedWithAMessage)
{
    const cv::Mat photo = make_photo_like(64, 48);
    const Bytes jpeg = encode(photo, ".jpg");
    const Bytes png = encode(photo, ".png");
    struct Case {
        const char *name;
        Bytes head, tail;
    };
    const Case cases[] = {
        {"a JPEG start marker, then nothing", {0xFF, 0xD8}, {}},
        {"a small JPEG without its end marker", without_last(jpeg, 2), {}},
        {"a small JPEG whose end marker lies beyond the hole", without_last(jpeg, 2), {0xFF, 0xD9}},
        {"a small PNG without its end chunk", without_last(png, 12), {}},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("huge.jpg").toStdString();
    for (const Case &c : cases) {
        if (!write_sparse(path, c.head, c.tail))
            GTEST_SKIP() << "the file system here makes no sparse files";
        EXPECT_EQ(vemora::problem_text(decode_picture(path)), unreadable(path)) << c.name;
    }
}
