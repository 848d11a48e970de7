// Fuzz target: a typeface loaded from the input and text drawn with it on the
// recording device as labels draw theirs: text of every 8-bit code, or of
// 16-bit units when the typeface asks for them, measured, then rendered with
// a flat and a shaded paint at a few heights into the scene camera.

#include <string>
#include <vector>

#include "engine/2d/kit.h"
#include "engine/2d/paint.h"
#include "engine/2d/typeface.h"
#include "engine/core/camera.h"
#include "harness.h"
#include "typeface_folder.h"

namespace {

// Heights a label may carry: the usual one, none, and one far past the raster.
constexpr float kHeights[] = {1.0f, 0.0f, 1.0e20f};
// 16-bit units past the 8-bit codes: the first high ones, the highest and a lone surrogate.
constexpr char16_t kHighUnits[] = {0x100, 0x101, 0x3A9, 0xD800, 0xFFFE, 0xFFFF};

// Every nonzero code once; the 16-bit text adds the high units. More
// glyphs than one batch of quads holds.
const std::string& NarrowText() {
    static const std::string text = [] {
        std::string codes;
        for (int code = 1; code < 256; ++code) codes += static_cast<char>(code);
        return codes;
    }();
    return text;
}

const std::u16string& WideText() {
    static const std::u16string text = [] {
        std::u16string units(NarrowText().begin(), NarrowText().end());
        for (char16_t& unit : units) unit = static_cast<uint8_t>(unit);
        units.append(std::begin(kHighUnits), std::end(kHighUnits));
        return units;
    }();
    return text;
}

// A paint whose four corners differ, as a label's shaded paint.
Rt2dPaint* ShadedPaint() {
    Rt2dPaint* paint = Rt2dPaint_Create();
    if (!paint) return nullptr;
    const RwColour32 corners[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {9, 9, 9, 9}};
    Rt2dPaint_SetColours(paint, &corners[0], &corners[1], &corners[2], &corners[3]);
    return paint;
}

void drawText(Rt2dTypeface* typeface, const void* text, Rt2dPaint* paint) {
    Rt2dTypeface_TextWidth(typeface, text, 1.0f);
    for (const float height : kHeights) {
        RwVec2 pen = {0.0f, 0.0f};
        Rt2dTypeface_Render(typeface, text, height, &pen, paint);
    }
}

void draw(Rt2dTypeface* typeface) {
    RwCamera* camera = fuzz::SceneCamera();
    if (!RwCamera_BeginUpdate(camera)) return;
    Rt2dKit_SetCamera(camera);
    const void* text = Rt2dTypeface_Is16Bit(typeface) ? static_cast<const void*>(WideText().c_str())
                                                      : NarrowText().c_str();
    for (Rt2dPaint* paint : {Rt2dPaint_Create(), ShadedPaint()}) {
        if (!paint) continue;
        drawText(typeface, text, paint);
        Rt2dPaint_Release(paint);
    }
    Rt2dKit_SetCamera(nullptr);
    RwCamera_EndUpdate(camera);
}

void readTypefaceDraw(const uint8_t* data, size_t size) {
    Rt2dTypeface* typeface = fuzz::LoadInputTypeface(data, size);
    if (!typeface) return;
    draw(typeface);
    Rt2dTypeface_Destroy(typeface);
}

}  // namespace

VELLORAN_FUZZ_TARGET(typeface_draw) { return fuzz::Run(data, size, readTypefaceDraw); }
