// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/large_picture.h"

#include <sys/mman.h>

#include <cstdint>

namespace vemora {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Hands out anonymous mappings aligned to a huge page. The mapping is
// over-allocated by one huge page for the alignment; origdata keeps its
// start so it can be unmapped whole.
class HugePageAllocator : public cv::MatAllocator {
public:
    // NOLINTNEXTLINE(readability-function-size): OpenCV's MatAllocator gives the parameters.
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data0, std::size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        if (data0) // wrapping caller-owned memory: nothing to map
            return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data0, step, flags, usage);
        std::size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step)
                step[i] = total;
            total *= static_cast<std::size_t>(sizes[i]);
        }
        const std::size_t length = mapping_length(total);
        void *mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapping);
        uchar *aligned = static_cast<uchar *>(mapping) + (round_up(start, kHugePage) - start);
#ifdef MADV_HUGEPAGE
        ::madvise(aligned, round_up(total, kHugePage), MADV_HUGEPAGE); // a hint; failure only costs speed
#endif
        auto *u = new cv::UMatData(this);
        u->data = aligned;
        u->origdata = static_cast<uchar *>(mapping);
        u->size = total;
        return u;
    }

    bool allocate(cv::UMatData *u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData *u) const override
    {
        if (!u)
            return;
        ::munmap(u->origdata, mapping_length(u->size));
        delete u;
    }

private:
    static std::size_t mapping_length(std::size_t total) { return round_up(total, kHugePage) + kHugePage; }
};

} // namespace

cv::Mat make_zeroed_picture(int rows, int cols, int type)
{
    static HugePageAllocator allocator; // lives as long as any matrix it made
    cv::Mat picture;
    picture.allocator = &allocator;
    picture.create(rows, cols, type); // fresh anonymous memory reads as zero
    return picture;
}

} // namespace vemora
