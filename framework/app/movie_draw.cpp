/*
 * Draws a movie picture, which is split over several tile textures, as rectangles in screen
 * pixels. MovieTextureSet_Draw sets the blend and texture states through SavedStates, draws one
 * quad for each texture where MovieTextureSet_Quad places it, then restores the states. It belongs
 * between the device's BeginScene and EndScene. The vertex shader and vertex format are left as
 * the quads set them.
 */
#include "framework/app/movie_textures.h"

#include <cstddef>

#include "engine/core/float_convert.h"

using namespace d3d9;

namespace {

constexpr uint32_t kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The fields must keep the order Direct3D gives the parts of kQuadFvf: position, diffuse,
// specular, texture coordinates.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 32);

// The states the draw changes, each read before it is set and restored in
// reverse order afterwards.
class SavedStates {
public:
    explicit SavedStates(IDirect3DDevice9* device) : device_(device) {}
    void Render(D3DRENDERSTATETYPE state, uint32_t value) {
        Saved& saved = saved_[count_++];
        saved = {true, 0, state, {}, 0};
        device_->GetRenderState(state, &saved.value);
        device_->SetRenderState(state, value);
    }
    void Stage(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
        Saved& saved = saved_[count_++];
        saved = {false, stage, {}, type, 0};
        device_->GetTextureStageState(stage, type, &saved.value);
        device_->SetTextureStageState(stage, type, value);
    }
    // Reverse order leaves the oldest value in place if a state was set twice. There is no
    // destructor to do this, so the caller must call it before leaving.
    void Restore() {
        while (count_ > 0) {
            const Saved& saved = saved_[--count_];
            if (saved.render)
                device_->SetRenderState(saved.renderState, saved.value);
            else
                device_->SetTextureStageState(saved.stage, saved.stageState, saved.value);
        }
    }

private:
    struct Saved {
        bool render;
        uint32_t stage;
        D3DRENDERSTATETYPE renderState;
        D3DTEXTURESTAGESTATETYPE stageState;
        uint32_t value;
    };
    IDirect3DDevice9* device_;
    // The blended path uses ten entries, three render and seven stage states; the count is not
    // checked, so enlarge this before adding more than two.
    Saved saved_[12];
    size_t count_ = 0;
};

void SetMovieStates(SavedStates& states, bool opaque) {
    // The texture replaces the vertex colour entirely here, so the draw's alpha has no effect.
    if (opaque) {
        states.Render(D3DRS_ALPHABLENDENABLE, 0);
        states.Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        states.Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.Stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        states.Stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    } else {
        states.Render(D3DRS_ALPHABLENDENABLE, 1);
        states.Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        states.Render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // The vertex colour is white, so modulating leaves the picture's colours alone and scales
        // only its alpha.
        states.Stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        states.Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.Stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        states.Stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        states.Stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        states.Stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // Ends the texture cascade after stage 0, so a second stage set up by earlier drawing cannot
    // mix in.
    states.Stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void DrawQuad(IDirect3DDevice9* device, const MovieQuad& place, uint32_t colour) {
    // Direct3D 9 puts pixel centres on whole coordinates. Moving by half a pixel lines texels up
    // with pixels: a tile 256 wide at 0 spans -0.5 to 255.5.
    const float l = place.left - 0.5f, t = place.top - 0.5f;
    const float r = l + place.width, b = t + place.height;
    const QuadVertex quad[4] = {
        {l, t, 0.0f, 1.0f, colour, colour, 0.0f, 0.0f},
        {l, b, 0.0f, 1.0f, colour, colour, 0.0f, 1.0f},
        {r, t, 0.0f, 1.0f, colour, colour, 1.0f, 0.0f},
        {r, b, 0.0f, 1.0f, colour, colour, 1.0f, 1.0f},
    };
    // Pretransformed vertices go through the fixed pipeline, so no vertex shader may be bound.
    device->SetVertexShader(nullptr);
    device->SetFVF(kQuadFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
}

}  // namespace

MovieQuad MovieTextureSet_Quad(const MovieTextureSet& set, uint32_t index, float x, float y,
                               float sx, float sy) {
    const MovieTile tile = MovieTextureSet_Tile(set, index);
    // Offsets use the full tile size, extents the tile's own: with size 256, x 10 and sx 2, column
    // 1 starts at 522, and a width of 64 covers 128 pixels.
    const float step = static_cast<float>(set.tileSize);
    return {x + static_cast<float>(tile.column) * step * sx,
            y + static_cast<float>(tile.row) * step * sy, static_cast<float>(tile.width) * sx,
            static_cast<float>(tile.height) * sy};
}

void MovieTextureSet_Draw(const MovieTextureSet& set, float x, float y, float sx, float sy,
                          float a) {
    IDirect3DDevice9* device = set.device;
    SavedStates states(device);
    SetMovieStates(states, a >= 0.9999f && !set.alpha);
    // Keeps the product below within one byte, so it fits the colour's top eight bits: 0 gives
    // 0x00FFFFFF, 1 gives 0xFFFFFFFF.
    const float clamped = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    const uint32_t colour = RwFloat_ToInt<uint32_t>(clamped * 255.0f) << 24 | 0x00FFFFFFu;
    for (uint32_t i = 0; i < set.textures.size(); ++i) {
        device->SetTexture(0, set.textures[i]);
        DrawQuad(device, MovieTextureSet_Quad(set, i, x, y, sx, sy), colour);
    }
    states.Restore();
    // A bound texture is referenced by the device; unbinding lets the last tile be freed with its
    // set.
    device->SetTexture(0, nullptr);
}
