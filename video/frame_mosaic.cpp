// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_mosaic.h"

#include "colour/apply_net_to_img.h"
#include "util/host_window.h"

namespace vemora {

namespace {

// Colours a frame over a net that is kept between calls. paint compares the frame's size and the
// parameters checked here with those of the last build and creates a new net only on a difference,
// then runs an image generator over it with a fixed mode and seed. A parameter not compared here
// causes no rebuild.
bool same(const NetParameters &a, const NetParameters &b)
{
    return a.center == b.center && a.det_area_size == b.det_area_size && a.first_row == b.first_row
           && a.growth_type == b.growth_type && a.increment == b.increment;
}

} // namespace

cv::Mat FrameMosaic::paint(const cv::Mat &frame, const NetParameters &params, HostWindow &host)
{
    const ImageSize size{frame.rows, frame.cols};
    // A null net_ on the first call ends the test before net_->size is read.
    if (!net_ || !same(builtWith_, params) || net_->size.width != size.width || net_->size.height != size.height) {
        net_ = std::make_unique<Net>(size);
        configure_net(*net_, params);
        SilentHost quiet; // the net of a frame is no step of its own to show
        net_->createNet(quiet);
        builtWith_ = params;
    }
    host.set_color_progress(0);
    vemoraImageGenerator generator(frame, *net_, painted_);
    generator.type_color_application = mode_;
    generator.random_seed = seed_;
    painted_ = generator.apply_color_to_net(host);
    host.set_color_progress(100);
    return painted_;
}

} // namespace vemora
