// A decal fades in quicker than it fades out once cleaned.

#include "game/shop/mess_decal.h"

namespace {

constexpr float kFadeInRate = 150.0f;
constexpr float kFadeOutRate = 100.0f;
constexpr uint32_t kDecalWhite = 0x00FFFFFFu;

}  // namespace

MessDecal MessDecal::Scorch(int32_t column, int32_t row, DecalPieces pieces) {
    MessDecal mark(column, row, kScorchKind, kSteady, std::move(pieces));
    // The constructor starts at alpha 0 and kSteady does not raise it, so full opacity is set
    // here.
    mark.alpha_ = kOpaque;
    return mark;
}

bool MessDecal::Fade(float step) {
    if (fade_ == kFadingIn && alpha_ < kOpaque) {
        alpha_ += kFadeInRate * step;
        // From 250, a step of 0.1 gives 265, which is held to 255.
        if (alpha_ > kOpaque) {
            alpha_ = kOpaque;
            fade_ = kSteady;
        }
    } else if (fade_ == kFadingOut && alpha_ > 0.0f) {
        alpha_ -= kFadeOutRate * step;
        // Returns before the cast below, which a negative alpha must not reach; the vertices keep
        // their last colour.
        if (alpha_ < 0.0f) return false;
    }
    const uint32_t colour = (static_cast<uint32_t>(alpha_) << 24) | kDecalWhite;
    for (std::vector<RwInstantVertex>& piece : pieces_)
        for (RwInstantVertex& vertex : piece) vertex.colour = colour;
    return true;
}
