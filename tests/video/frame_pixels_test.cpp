// SPDX-License-Identifier: GPL-3.0-or-later
// Frames to BGR and back with every buffer swscale touches ending at a page
// that may not be read or written: a conversion that strays past its buffer
// stops the test at once, where in a heap it would corrupt the next block.
#include "../../video/frame_pixels.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemora {
namespace {

// Memory whose last byte lies just before an inaccessible page.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t pages = (size + page - 1) / page * page;
        length_ = pages + page;
        void *mapped = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        base_ = static_cast<std::uint8_t *>(mapped);
        if (::mprotect(base_ + pages, page, PROT_NONE) != 0)
            throw std::bad_alloc();
        data_ = base_ + pages - size;
    }
    ~GuardedBytes() { ::munmap(base_, length_); }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    std::uint8_t *data() const { return data_; }

    static GuardedBytes *from(cv::UMatData *u) { return static_cast<GuardedBytes *>(u->userdata); }

private:
    std::uint8_t *base_ = nullptr;
    std::uint8_t *data_ = nullptr;
    std::size_t length_ = 0;
};

// Every cv::Mat made while it is installed ends at a guard page, as OpenCV's
// own allocator would place it but with nothing after it.
class GuardedAllocator final : public cv::MatAllocator {
public:
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data0, std::size_t *step, cv::AccessFlag,
                           cv::UMatUsageFlags) const override
    {
        std::size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data0 && step[i] != cv::Mat::AUTO_STEP)
                    total = step[i];
                else
                    step[i] = total;
            }
            total *= static_cast<std::size_t>(sizes[i]);
        }
        auto *u = new cv::UMatData(this);
        u->size = total;
        if (data0) {
            u->data = u->origdata = static_cast<uchar *>(data0);
            u->flags |= cv::UMatData::USER_ALLOCATED;
        } else {
            auto *bytes = new GuardedBytes(total);
            u->userdata = bytes;
            u->data = u->origdata = bytes->data();
        }
        return u;
    }
    bool allocate(cv::UMatData *u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }
    void deallocate(cv::UMatData *u) const override
    {
        if (!u)
            return;
        if (!(u->flags & cv::UMatData::USER_ALLOCATED))
            delete GuardedBytes::from(u);
        delete u;
    }
};

class GuardedMats {
public:
    GuardedMats() : previous_(cv::Mat::getDefaultAllocator()) { cv::Mat::setDefaultAllocator(&allocator_); }
    ~GuardedMats() { cv::Mat::setDefaultAllocator(previous_); }

private:
    GuardedAllocator allocator_;
    cv::MatAllocator *previous_;
};

// A frame whose planes each end at a guard page, laid out as decoders and
// av_frame_get_buffer lay them out at their tightest: rows aligned to 64
// bytes and 64 bytes after the last.
class GuardedFrame {
public:
    GuardedFrame(int width, int height, AVPixelFormat format) : frame_(ff::make_frame())
    {
        frame_->width = width;
        frame_->height = height;
        frame_->format = format;
        int linesizes[4] = {};
        if (av_image_fill_linesizes(linesizes, format, width) < 0)
            throw std::runtime_error("no layout for the pixel format");
        ptrdiff_t strides[4] = {};
        for (int i = 0; i < 4; ++i)
            strides[i] = FFALIGN(linesizes[i], 64);
        std::size_t sizes[4] = {};
        if (av_image_fill_plane_sizes(sizes, format, height, strides) < 0)
            throw std::runtime_error("no plane sizes for the pixel format");
        for (int i = 0; i < 4 && linesizes[i] > 0; ++i) {
            planes_.push_back(std::make_unique<GuardedBytes>(sizes[i] + 64));
            frame_->data[i] = planes_.back()->data();
            frame_->linesize[i] = static_cast<int>(strides[i]);
            std::memset(frame_->data[i], 0x80, sizes[i] + 64);
        }
    }
    AVFrame &frame() { return *frame_; }

private:
    ff::Frame frame_;
    std::vector<std::unique_ptr<GuardedBytes>> planes_;
};

struct Format {
    const char *name;
    AVPixelFormat format;
};

const Format kFormats[] = {
    {"yuv420p", AV_PIX_FMT_YUV420P}, {"yuv422p", AV_PIX_FMT_YUV422P},       {"yuv444p", AV_PIX_FMT_YUV444P},
    {"nv12", AV_PIX_FMT_NV12},       {"yuv420p10le", AV_PIX_FMT_YUV420P10LE},
};

std::vector<int> widths()
{
    std::vector<int> all;
    for (int width = 1; width <= 400; ++width)
        all.push_back(width);
    for (int width : {1278, 1918, 1920, 3840})
        all.push_back(width);
    return all;
}

// Both directions at each size: a decoded frame to the upright BGR picture,
// and a mosaic of that size (an exact-size picture, as the colouring makes
// it) back to a frame.
TEST(FramePixels, StaysInsideEveryBufferAtEveryWidth)
{
    const GuardedMats guarded;
    for (const Format &format : kFormats) {
        for (int width : widths()) {
            for (int height : {1, 2, 3}) {
                SCOPED_TRACE(std::string(format.name) + " " + std::to_string(width) + " x " + std::to_string(height));
                FramePixels pixels(width, height, 0);
                GuardedFrame decoded(width, height, format.format);
                const cv::Mat upright = pixels.upright_bgr(decoded.frame());
                ASSERT_EQ(upright.size(), cv::Size(width, height));
                ASSERT_EQ(upright.type(), CV_8UC3);

                cv::Mat mosaic(height, width, CV_8UC3, cv::Scalar(40, 120, 200));
                GuardedFrame target(width, height, format.format);
                pixels.to_frame(mosaic, target.frame());
            }
        }
    }
}

// The upright picture is the frame's pixels: a grey frame stays grey, also
// where the rows of the buffer under it are longer than the picture's.
TEST(FramePixels, PaddedRowsHoldThePicture)
{
    for (int width : {2, 17, 1278}) {
        SCOPED_TRACE(width);
        FramePixels pixels(width, 4, 0);
        GuardedFrame decoded(width, 4, AV_PIX_FMT_YUV444P);
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < 4; ++row)
                std::memset(decoded.frame().data[plane] + row * decoded.frame().linesize[plane], plane == 0 ? 126 : 128,
                            static_cast<std::size_t>(width));
        const cv::Mat upright = pixels.upright_bgr(decoded.frame());
        cv::Mat expected(4, width, CV_8UC3, cv::Scalar::all(upright.at<cv::Vec3b>(0, 0)[0]));
        EXPECT_EQ(cv::norm(upright, expected, cv::NORM_INF), 0.0);
        const cv::Mat copy = upright.clone();
        EXPECT_EQ(cv::norm(upright, copy, cv::NORM_INF), 0.0);
    }
}

} // namespace
} // namespace vemora
