/*
 * Draws a framed panel from up to nine textures. Draw fills the inside when nothing else covers
 * it, passes the pieces to DrawPiece in index order, then lets the base widget draw. Fill and
 * pieces alike are laid out from the piece sizes, where a missing piece measures zero and so gives
 * its space to its neighbours. The panel holds a reference to each texture SetPiece loads, until
 * it is replaced or the panel is destroyed.
 */
#include "framework/ui/nine_panel.h"

#include "engine/core/float_convert.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "framework/ui/draw_2d.h"

#include <cmath>

namespace {

void ToBytes(const RwColour32& colour, uint8_t (&out)[4]) {
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    out[3] = colour.alpha;
}

}  // namespace

// The lowest bit is set even on zero, so a default panel passes on a height of 1.
NinePanel::NinePanel(int32_t initX, int32_t initY, int32_t initWidth, int32_t initHeight)
    : Widget(initX, initY, initWidth, initHeight | 1) {}

NinePanel::~NinePanel() {
    for (RwTex*& piece : pieces) {
        if (piece) RwTex_Release(piece);
        piece = nullptr;
    }
}

bool NinePanel::SetPiece(int32_t index, const char* path) {
    if (index < 0 || index >= kPieceCount) return false;
    // The old piece is released before the new one is read, so a failed read leaves the slot
    // empty, not as it was.
    if (pieces[index]) RwTex_Release(pieces[index]);
    pieces[index] = RwTex_Read(path, nullptr);
    if (!pieces[index]) return false;
    pieces[index]->filterAddressing = (pieces[index]->filterAddressing & ~RW_TEX_FILTER_MASK) | 1;
    return true;
}

// A null tint keeps the present one. A null second colour clears the flag but leaves the stored
// colour.
void NinePanel::SetColours(const RwColour32* tintColour, const RwColour32* second) {
    if (tintColour) tint = *tintColour;
    useSecondColour = second ? 1 : 0;
    if (second) secondColour = *second;
}

int32_t NinePanel::PieceWidth(int32_t index) const {
    const RwTex* piece = pieces[index];
    return piece && piece->surface ? piece->surface->width : 0;
}

int32_t NinePanel::PieceHeight(int32_t index) const {
    const RwTex* piece = pieces[index];
    return piece && piece->surface ? piece->surface->height : 0;
}

bool NinePanel::Draw(float px, float py, int32_t) {
    if (!visible) return false;
    if (!background && !pieces[kMiddle]) {
        uint8_t a[4];
        ToBytes(tint, a);
        if (useSecondColour) {
            uint8_t b[4];
            ToBytes(secondColour, b);
            // The gradient covers the whole panel, borders included, unlike the plain fill below.
            const RwRect rect{RwFloat_ToInt<int32_t>(px) + x, RwFloat_ToInt<int32_t>(py) + y, width,
                              height};
            DrawGradientRect(rect, a, b, -1, -1);
        } else {
            // The plain fill stays inside the borders: a panel 200 wide with side borders of 8 is
            // filled from x + 8 for 184 pixels.
            const int32_t left = PieceWidth(kLeftBorder);
            const int32_t top = PieceHeight(kTopBorder);
            DrawColourRect(nullptr, px + static_cast<float>(x + left),
                           py + static_cast<float>(y + top),
                           static_cast<float>(width - left - PieceWidth(kRightBorder)),
                           static_cast<float>(height - top - PieceHeight(kBottomBorder)), a);
        }
    }
    for (int32_t i = 0; i < kPieceCount; ++i)
        DrawPiece(i, px + static_cast<float>(x), py + static_cast<float>(y));
    Widget::Draw(px, py, alpha);
    return false;
}

// Expects the panel's top left corner on the screen, with the panel's own x and y already added by
// Draw.
void NinePanel::DrawPiece(int32_t index, float px, float py) {
    if (index < 0 || index >= kPieceCount || !pieces[index]) return;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float pw = static_cast<float>(PieceWidth(index));
    const float ph = static_cast<float>(PieceHeight(index));
    // Pieces on the right and bottom are placed back from the far edge: at px 10, a 16 wide corner
    // of a 200 wide panel starts at 194. Corners keep this place and their own size.
    float left =
        index == kTopRight || index == kBottomRight || index == kRightBorder ? px + W - pw : px;
    float top =
        index == kBottomLeft || index == kBottomRight || index == kBottomBorder ? py + H - ph : py;
    float w = pw;
    float h = ph;
    float uRight = 1.0f;
    float vBottom = 1.0f;
    switch (index) {
        case kLeftBorder:
        case kRightBorder: {
            const int32_t upper = index == kLeftBorder ? kTopLeft : kTopRight;
            const int32_t lower = index == kLeftBorder ? kBottomLeft : kBottomRight;
            // Side borders run between their two corners. With height 201 and corners 16 high, h
            // is 169; a piece 32 high gets vBottom 169 / 32 = 5.28, so it repeats instead of
            // stretching. A piece of zero height keeps 1 to avoid the division.
            top = py + static_cast<float>(PieceHeight(upper));
            h = H - static_cast<float>(PieceHeight(upper) + PieceHeight(lower));
            vBottom = ph > 0.0f ? h / ph : 1.0f;
            break;
        }
        case kTopBorder:
        case kBottomBorder: {
            const int32_t first = index == kTopBorder ? kTopLeft : kBottomLeft;
            const int32_t last = index == kTopBorder ? kTopRight : kBottomRight;
            // The same rule lengthwise: the corners' widths are taken off and u carries the
            // repeats.
            left = px + static_cast<float>(PieceWidth(first));
            w = W - static_cast<float>(PieceWidth(first) + PieceWidth(last));
            uRight = pw > 0.0f ? w / pw : 1.0f;
            break;
        }
        case kMiddle:
            // The middle is inset by the thickness of the borders, not by the corners, and repeats
            // both ways.
            left = px + static_cast<float>(PieceWidth(kLeftBorder));
            top = py + static_cast<float>(PieceHeight(kTopBorder));
            w = W - static_cast<float>(PieceWidth(kLeftBorder) + PieceWidth(kRightBorder));
            h = H - static_cast<float>(PieceHeight(kTopBorder) + PieceHeight(kBottomBorder));
            uRight = pw > 0.0f ? w / pw : 1.0f;
            vBottom = ph > 0.0f ? h / ph : 1.0f;
            break;
        default:
            break;
    }
    DrawTexturedRect(left, top, w, h, pieces[index], AlphaByte(FlickerAlpha(alpha)), nullptr, 0.0f,
                     0.0f, uRight, vBottom, nullptr);
}
