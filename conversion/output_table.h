// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/output_kinds.h"
#include "mosaic_parts.h"

#include "output/output_set.h"
#include "util/host_window.h"

namespace vemora {

// How a kind is written: into its file of the output set, from the parts.
using OutputWriter = void (*)(const MosaicParts &parts, OutputSet::File &file, HostWindow &host);

struct OutputKindRow {
    OutputKind kind;
    const char *suffix;
    OutputWriter write;
    // Written first, on the converting thread, while the PNGs finish
    // encoding beside it.
    bool streamed;
    MediaKind media; // the inputs that get this kind
};

const OutputKindRow &output_kind_row(OutputKind kind);

} // namespace vemora
