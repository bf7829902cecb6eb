// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduced_cache.h"

#include <sys/stat.h>

#include <mutex>
#include <tuple>

namespace vemora {

namespace {

// Holds one decoded picture for the whole process, in a single slot guarded by its own mutex.
// Storing replaces whatever the slot held, and a lookup succeeds only if path, file identity and
// reduction all match. The identity is taken from an open file, so it describes the file being
// read even if the path now leads to another.
struct KeptReduction {
    std::mutex lock;
    std::string path;
    FileIdentity identity;
    int reduction = 0;
    cv::Mat picture;
};

KeptReduction &kept()
{
    static KeptReduction last;
    return last;
}

} // namespace

bool FileIdentity::operator==(const FileIdentity &other) const
{
    return std::tie(device, inode, size, seconds, nanoseconds)
           == std::tie(other.device, other.inode, other.size, other.seconds, other.nanoseconds);
}

std::optional<FileIdentity> identity_of(std::FILE *file)
{
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                        static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                        static_cast<long long>(info.st_mtim.tv_nsec)};
}

std::optional<cv::Mat> kept_reduction(const std::string &path, const FileIdentity &identity, int reduction)
{
    KeptReduction &last = kept();
    const std::lock_guard<std::mutex> hold(last.lock);
    // An empty picture, as before the first store, counts as a miss.
    if (last.picture.empty() || last.path != path || !(last.identity == identity) || last.reduction != reduction)
        return std::nullopt;
    return last.picture.clone();
}

void keep_reduction(const std::string &path, const FileIdentity &identity, int reduction, const cv::Mat &picture)
{
    KeptReduction &last = kept();
    // Cloned before locking, so other threads don't wait for the copy, and later writes to the
    // caller's matrix can't reach the slot.
    const cv::Mat copy = picture.clone();
    const std::lock_guard<std::mutex> hold(last.lock);
    last.path = path;
    last.identity = identity;
    last.reduction = reduction;
    last.picture = copy;
}

} // namespace vemora
