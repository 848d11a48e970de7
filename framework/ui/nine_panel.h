#pragma once

// A widget framed by nine pieces: four corners drawn once at their own size,
// four borders and a middle tiled to fill the rest. Without a middle piece
// or background the inside is filled with the tint (or a gradient to the
// second colour).

#include "engine/core/colour.h"
#include "framework/ui/widget.h"

#include <array>

class NinePanel : public Widget {
public:
    enum Piece : int32_t {
        kTopLeft,
        kTopRight,
        kBottomLeft,
        kBottomRight,
        kLeftBorder,
        kRightBorder,
        kTopBorder,
        kBottomBorder,
        kMiddle,
        kPieceCount
    };

    NinePanel() : NinePanel(0, 0, 0, 0) {}
    // The height is stored with its lowest bit set (200 becomes 201).
    NinePanel(int32_t x, int32_t y, int32_t width, int32_t height);
    ~NinePanel() override;

    // Uses the panel's own alpha, not the one handed down; answers false.
    bool Draw(float x, float y, int32_t alpha) override;

    // Reads the piece with nearest-point sampling; false when not found.
    bool SetPiece(int32_t index, const char* path);
    // Null for second turns the gradient off.
    void SetColours(const RwColour32* tint, const RwColour32* second);
    void DrawPiece(int32_t index, float px, float py);

    std::array<RwTex*, kPieceCount> pieces{};
    RwColour32 tint{255, 255, 255, 255};
    RwColour32 secondColour{0, 0, 0, 0};
    uint8_t useSecondColour = 0;

private:
    int32_t PieceWidth(int32_t index) const;
    int32_t PieceHeight(int32_t index) const;
};
