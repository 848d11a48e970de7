// A decal fades in quicker than it fades out once cleaned.

#include "game/shop/mess_decal.h"

namespace {

constexpr float kFadeInRate = 150.0f;
constexpr float kFadeOutRate = 100.0f;
constexpr uint32_t kDecalWhite = 0x00FFFFFFu;

}  // namespace

bool MessDecal::Fade(float step) {
    if (fade == 1 && alpha < kOpaque) {
        alpha += kFadeInRate * step;
        if (alpha > kOpaque) {
            alpha = kOpaque;
            fade = 0;
        }
    } else if (fade == -1 && alpha > 0.0f) {
        alpha -= kFadeOutRate * step;
        if (alpha < 0.0f) return false;
    }
    const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | kDecalWhite;
    for (std::vector<RwInstantVertex>& piece : pieces)
        for (RwInstantVertex& vertex : piece) vertex.colour = colour;
    return true;
}
