// Sounds whose samples are made straight at 16 bits, each by its own recipe
// rather than normalised to a peak like the rest of covert_soundgen's: the
// mission kit's guns, reload and stealth loop, the radio orders, and the
// menus' swipe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

using Pcm = std::vector<int16_t>;

struct PcmSound {
    std::string file;  // relative to the output folder
    std::function<Pcm()> make;
};

std::vector<PcmSound> pcmSounds();

}  // namespace soundgen
