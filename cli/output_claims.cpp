#include "cli/output_claims.h"

#include "conversion/conversion.h"

#include <map>

namespace vemora {

std::vector<std::optional<std::size_t>> output_clashes(const std::string &output_dir,
                                                       const std::vector<std::string> &images)
{
    std::map<std::string, std::size_t> claimedBy;
    std::vector<std::optional<std::size_t>> clashes(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const OutputPaths paths = output_paths_for(output_dir, images[i]);
        const std::string names[] = {paths.net.native(), paths.color.native(), paths.svg.native()};
        for (const std::string &name : names) {
            if (const auto earlier = claimedBy.find(name); earlier != claimedBy.end()) {
                clashes[i] = earlier->second;
                break;
            }
        }
        if (!clashes[i]) {
            for (const std::string &name : names)
                claimedBy.emplace(name, i);
        }
    }
    return clashes;
}

} // namespace vemora
