#pragma once
// Dirt, vomit or a scorch mark projected onto a shop's floor, keyed by the
// floor cell of its 2x2 block (negative keys for the UFO's scorch marks).

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/im3d.h"

// The projected triangles, in world space, one vector per patch.
using DecalPieces = std::vector<std::vector<RwInstantVertex>>;

class MessDecal {
public:
    static constexpr float kOpaque = 255.0f;
    static constexpr int32_t kScorchKind = 0;
    // Which way the decal fades.
    static constexpr int32_t kFadingIn = 1;
    static constexpr int32_t kSteady = 0;
    static constexpr int32_t kFadingOut = -1;

    MessDecal() = default;
    // Laid clear on the block at column, row; kind is its dirt texture.
    MessDecal(int32_t column, int32_t row, int32_t kind, int32_t fade, DecalPieces pieces)
        : pieces_(std::move(pieces)), fade_(fade), column_(column), row_(row), kind_(kind) {}
    // A scorch mark shows at once and stays until cleaned.
    static MessDecal Scorch(int32_t column, int32_t row, DecalPieces pieces);

    const DecalPieces& Pieces() const { return pieces_; }
    float Alpha() const { return alpha_; }  // 0..255, the top byte of every vertex colour
    int32_t Fading() const { return fade_; }
    int32_t Column() const { return column_; }
    int32_t Row() const { return row_; }
    int32_t Kind() const { return kind_; }
    bool IsScorch() const { return kind_ == kScorchKind; }

    // Cleaned: it fades away.
    void FadeOut() { fade_ = kFadingOut; }
    // Advances the fade by the simulation step and writes the alpha into
    // the vertices; false once faded out (the owner erases it).
    bool Fade(float step);

private:
    DecalPieces pieces_;
    float alpha_ = 0.0f;
    int32_t fade_ = kFadingIn;
    int32_t column_ = 0;
    int32_t row_ = 0;
    int32_t kind_ = kScorchKind;
};
