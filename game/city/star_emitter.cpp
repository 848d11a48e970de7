/*
 * Builds a particle emitter, hangs it on the given frame and starts it, with its sizes, offset and
 * speed taken from the arrow's box so that the effect scales with the arrow.
 */
#include "game/city/star_emitter.h"

#include <new>

namespace {

constexpr char kStarTexture[] = "Misc/Textures/tx8_star_stuff";
constexpr int32_t kSrcAlpha = 5, kInvSrcAlpha = 6;
constexpr float kSizeShare = 0.15f;
constexpr float kGap = 0.033333335f;
constexpr float kLife = 0.7f, kLifeVariation = 0.3f;

// Lets colours be written as 0..255 amounts: 255 becomes 1.0 and 40 about 0.157.
constexpr RwColourF Bytes(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace

StarEmitter* CreateStarEmitter(RwXform* frame, const RwBounds3& arrowBox) {
    auto* stars = new (std::nothrow) StarEmitter;
    // Either the allocation or Create may fail; the unfinished emitter is deleted here, so a null
    // result leaves the caller nothing to free.
    if (!stars || !stars->Create()) {
        delete stars;
        return nullptr;
    }
    const float width = arrowBox.maximum.x - arrowBox.minimum.x;
    const float height = arrowBox.maximum.y - arrowBox.minimum.y;
    const float depth = arrowBox.maximum.z - arrowBox.minimum.z;
    stars->AttachToXform(frame);
    stars->SetTexture(kStarTexture, nullptr, nullptr);
    stars->SetBlend(kSrcAlpha, kInvSrcAlpha);
    stars->SetEmitterSize(width * 0.5f, height * 0.5f, depth * 0.25f);
    stars->SetEmitterOffset({0.0f, 10.0f * height, 0.0f});
    stars->SetStartSize(width * kSizeShare, width * kSizeShare, 0.0f, 0.0f);
    stars->SetEndSize(width * kSizeShare, width * kSizeShare, 0.0f, 0.0f);
    const RwColourF variation = Bytes(225, 40, 0, 0);
    const RwColourF start = Bytes(40, 225, 0, 255);
    // Same colour as the start but with alpha 0, so a star fades out over its life instead of
    // changing hue.
    const RwColourF end = Bytes(40, 225, 0, 0);
    stars->SetStartColour(&start, &variation);
    stars->SetEndColour(&end, &variation);
    const RwVec3 velocity{0.0f, 0.0f, -2.0f * height};
    const RwVec3 still{0.0f, 0.0f, 0.0f};
    stars->SetVelocity(&velocity, &still);
    stars->SetEmission(1, kGap, 0, 0, 0.0f);
    stars->SetLife(kLife, kLifeVariation);
    stars->SetEnabled(true);
    return stars;
}
