// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_claims.h"

#include "conversion/output_kinds.h"

#include <map>

namespace vemora {

// Walks the pictures in input order with a map from output path to the picture holding it. All of
// a picture's paths are looked up before it adds one, so a refused picture leaves nothing in the
// map. With a.jpg given three times, the second and third both get 0, since the second never
// claimed.
std::vector<std::optional<std::size_t>> output_clashes(const std::string &output_dir,
                                                       const std::vector<std::string> &images,
                                                       const std::vector<MediaKind> &media)
{
    std::map<std::string, std::size_t> claimedBy;
    std::vector<std::optional<std::size_t>> clashes(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const OutputFiles files
            = output_files_for(output_dir, images[i], i < media.size() ? media[i] : MediaKind::Picture);
        for (const OutputFile &file : files) {
            if (const auto earlier = claimedBy.find(file.path); earlier != claimedBy.end()) {
                clashes[i] = earlier->second;
                break;
            }
        }
        if (!clashes[i]) {
            for (const OutputFile &file : files)
                claimedBy.emplace(file.path, i);
        }
    }
    return clashes;
}

} // namespace vemora
