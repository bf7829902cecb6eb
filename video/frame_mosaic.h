// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/net_generator.h"
#include "net/net_parameters.h"
#include "colour/colour_mode.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>

namespace vemora {

class HostWindow;

// Paints frames of one size as mosaics. The net is built again only when
// the centre moves, and one seed serves every frame, so that a block over
// the same pixels gets the same colour in each (Random does not flicker).
class FrameMosaic {
public:
    FrameMosaic(ColourMode mode, std::uint64_t seed) : mode_(mode), seed_(seed) {}

    // The mosaic of an 8-bit BGR frame with these parameters; reports the
    // colouring to host and stops with RunCancelled when it asks to. The
    // next call paints over the same pixels.
    cv::Mat paint(const cv::Mat &frame, const NetParameters &params, HostWindow &host);

private:
    ColourMode mode_;
    std::uint64_t seed_;
    std::unique_ptr<Net> net_;
    NetParameters builtWith_;
    cv::Mat painted_;
};

} // namespace vemora
