/*
 * Turns engine render states into Direct3D 9 render, sampler and texture states, and keeps the
 * engine's view of them in RwDxEngine. The set entry point dispatches on a state code to helpers
 * that compare with the stored copy and send changes on; the get entry point answers largely from
 * the same copies. Two device states have two engine owners each: blending follows vertex and
 * texture alpha, and the depth enable follows depth test and depth write. Their setters therefore
 * consult the other owner before switching anything.
 */
#include "engine/d3d9/render_states.h"

#include <cstdint>
#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_state_shadow.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

// A setter that finds its value already here sends nothing, so a copy has to agree with what was
// last sent for that state. Changing a state by another route without updating its copy makes the
// next matching set a no-op.
RwDxEngineStates RwDxEngine = {};

namespace {

// Minify and magnify share one value; RwDxStates_ApplyFilter separates them when the device can't
// magnify anisotropically.
struct FilterEntry {
    uint32_t minMag;
    uint32_t mip;
};

// Engine filter modes 0-6, then the same with anisotropic minify and magnify.
constexpr FilterEntry kFilters[2 * RW_DX_FILTER_ENTRIES] = {
    {D3DTEXF_NONE, D3DTEXF_NONE},          {D3DTEXF_POINT, D3DTEXF_NONE},
    {D3DTEXF_LINEAR, D3DTEXF_NONE},        {D3DTEXF_POINT, D3DTEXF_POINT},
    {D3DTEXF_LINEAR, D3DTEXF_POINT},       {D3DTEXF_POINT, D3DTEXF_LINEAR},
    {D3DTEXF_LINEAR, D3DTEXF_LINEAR},      {D3DTEXF_ANISOTROPIC, D3DTEXF_NONE},
    {D3DTEXF_ANISOTROPIC, D3DTEXF_NONE},   {D3DTEXF_ANISOTROPIC, D3DTEXF_NONE},
    {D3DTEXF_ANISOTROPIC, D3DTEXF_POINT},  {D3DTEXF_ANISOTROPIC, D3DTEXF_POINT},
    {D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR}, {D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
};

// Engine fog types none, linear, exponential, exponential squared.
constexpr uint32_t kFogModes[] = {D3DFOG_NONE, D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2};
// Has to match the length of kFogModes, since setFogType uses it as the bound for indexes into
// that table.
constexpr uint32_t kFogTypes = 4;

// Either kind of fog is enough for setFogEnable to switch fog on.
constexpr uint32_t kFogCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE;

// Blending is on while vertex alpha or the stage-0 texture's alpha is; the
// alpha test follows it when the function asks for one.
void setBlending(uint32_t on) {
    RwDxStates_SetRender(D3DRS_ALPHABLENDENABLE, on);
    // The wish for an alpha test outlives blending being off, so switching blending on again
    // brings the test back without a new alpha function.
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, on ? RwDxEngine.alphaTestWanted : 0);
}

void setTextureAlpha(uint32_t on) {
    RwDxEngineStates& e = RwDxEngine;
    if (on == e.textureAlpha) return;
    e.textureAlpha = on;
    // With vertex alpha on, blending is on already and has to stay on whichever way the texture
    // flag goes. The flag is still recorded above, because RwDxStates_SetVertexAlpha reads it when
    // vertex alpha goes off.
    if (!e.vertexAlpha) setBlending(on);
}

// Integer states travel inside a pointer argument; where pointers are wider than 32 bits, the
// upper bits are dropped.
uint32_t asValue(const void* value) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// Sets a render state from an engine copy when the value changed.
int setCopied(uint32_t& copy, uint32_t value, D3DRENDERSTATETYPE state) {
    if (copy != value) {
        copy = value;
        RwDxStates_SetRender(state, value);
    }
    return 1;
}

int setAddress(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value) {
    RwDxStageCopy& st = RwDxEngine.stages[stage];
    // Every type other than D3DSAMP_ADDRESSU lands in the V copy, so callers may pass only the two
    // address types.
    uint32_t& copy = type == D3DSAMP_ADDRESSU ? st.addressU : st.addressV;
    if (copy != value) {
        copy = value;
        RwDxStates_SetSampler(stage, type, value);
    }
    return 1;
}

int setDepthTest(uint32_t on) {
    RwDxEngineStates& e = RwDxEngine;
    if (on == e.depthTest) return 1;
    e.depthTest = on;
    // Direct3D neither tests nor writes depth while D3DRS_ZENABLE is off, so it must be on if
    // either is wanted. When writing is on, the enable is already set and is left alone.
    if (!e.depthWrite) RwDxStates_SetRender(D3DRS_ZENABLE, on);
    // Writing without testing works through the compare function. Starting with both on, turning
    // the test off leaves the enable at 1 and sets D3DCMP_ALWAYS, so every pixel passes and its
    // depth is still written.
    RwDxStates_SetRender(D3DRS_ZFUNC, on ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    return 1;
}

int setDepthWrite(uint32_t on) {
    RwDxEngineStates& e = RwDxEngine;
    if (on == e.depthWrite) return 1;
    e.depthWrite = on;
    // Mirrors setDepthTest: the enable changes here only if the test isn't already holding it on.
    if (!e.depthTest) RwDxStates_SetRender(D3DRS_ZENABLE, on);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, on);
    return 1;
}

int setFilter(uint32_t filter) {
    if (filter >= RW_DX_FILTER_ENTRIES) return 0;
    RwDxStageCopy& st = RwDxEngine.stages[0];
    // A filter set as a state carries no anisotropy, so a level left on stage 0 by an earlier
    // texture is put back to 1.
    if (st.maxAnisotropy > 1) {
        st.maxAnisotropy = 1;
        RwDxStates_SetSampler(0, D3DSAMP_MAXANISOTROPY, 1);
    }
    // After an anisotropic texture the copy holds an entry from the table's second half, such as
    // 13. That never equals a plain mode such as 6, so the plain filter is applied again.
    if (filter != st.filter) {
        st.filter = filter;
        RwDxStates_ApplyFilter(0, filter);
    }
    return 1;
}

int setFogEnable(uint32_t on) {
    RwDxEngineStates& e = RwDxEngine;
    if (on == e.fogEnable) return 1;
    e.fogEnable = on;
    // The copy keeps the request even if the device has no fog, so reading the state back gives
    // what was asked for, not what the device does.
    RwDxStates_SetRender(D3DRS_FOGENABLE, on && (RwDx.caps.RasterCaps & kFogCaps) ? 1 : 0);
    return 1;
}

int setFogType(uint32_t type) {
    if (type >= kFogTypes) return 0;
    if (type != RwDxEngine.fogType) {
        RwDxEngine.fogType = type;
        RwDxStates_ApplyFogType(type);
    }
    return 1;
}

int setFogDensity(const float* density) {
    if (!density) return 0;
    if (*density != RwDxEngine.fogDensity) {
        RwDxEngine.fogDensity = *density;
        uint32_t bits;
        // Direct3D takes float states as their raw bits in a 32-bit integer. A density of 1.0 goes
        // out as 0x3F800000; a numeric cast would send 1 instead.
        std::memcpy(&bits, density, sizeof bits);
        RwDxStates_SetRender(D3DRS_FOGDENSITY, bits);
    }
    return 1;
}

int setAlphaFunction(uint32_t function) {
    RwDxEngineStates& e = RwDxEngine;
    if (function == e.alphaFunction) return 1;
    e.alphaFunction = function;
    // D3DCMP_ALWAYS passes every pixel, so the test can stay off.
    e.alphaTestWanted = function != D3DCMP_ALWAYS;
    uint32_t blending = 0;
    RwDxStates_GetRender(D3DRS_ALPHABLENDENABLE, &blending);
    // While blending is off the alpha test stays off too; setBlending picks up alphaTestWanted
    // when blending comes on.
    if (blending == 1) RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, e.alphaTestWanted);
    RwDxStates_SetRender(D3DRS_ALPHAFUNC, function);
    return 1;
}

int setStencil(int32_t code, uint32_t value) {
    RwDxEngineStates& e = RwDxEngine;
    // The order has to follow both the stencil state codes and RW_DX_STENCIL_STATES, because one
    // index picks the copy and the device state.
    uint32_t* const copies[] = {&e.stencilEnable, &e.stencilFail,     &e.stencilDepthFail,
                                &e.stencilPass,   &e.stencilFunction, &e.stencilRef,
                                &e.stencilMask,   &e.stencilWriteMask};
    // No range check here: the caller has to pass a code from RW_STATE_STENCIL_ENABLE to
    // RW_STATE_STENCIL_WRITE_MASK, as the dispatching switch does.
    const int32_t index = code - RW_STATE_STENCIL_ENABLE;
    return setCopied(*copies[index], value, RW_DX_STENCIL_STATES[index]);
}

uint32_t getStencil(int32_t code) {
    const RwDxEngineStates& e = RwDxEngine;
    // Same order as in setStencil, or a read would return another state's value.
    const uint32_t copies[] = {e.stencilEnable, e.stencilFail,     e.stencilDepthFail,
                               e.stencilPass,   e.stencilFunction, e.stencilRef,
                               e.stencilMask,   e.stencilWriteMask};
    return copies[code - RW_STATE_STENCIL_ENABLE];
}

// The engine value of an integer state; false for codes that have none.
bool getInteger(int32_t code, uint32_t* out) {
    const RwDxEngineStates& e = RwDxEngine;
    const RwDxStageCopy& st = e.stages[0];
    switch (code) {
        // One value can stand for both axes only while they agree. If they differ, the result is 0
        // and false.
        case RW_STATE_TEXTURE_ADDRESS:
            *out = st.addressU == st.addressV ? st.addressU : 0;
            return st.addressU == st.addressV;
        case RW_STATE_TEXTURE_ADDRESS_U:
            *out = st.addressU;
            return true;
        case RW_STATE_TEXTURE_ADDRESS_V:
            *out = st.addressV;
            return true;
        case RW_STATE_DEPTH_TEST:
            *out = e.depthTest;
            return true;
        case RW_STATE_SHADE_MODE:
            *out = e.shadeMode;
            return true;
        case RW_STATE_DEPTH_WRITE:
            *out = e.depthWrite;
            return true;
        // Folds the anisotropic half back onto the engine modes: with seven modes, entry 13 reads
        // back as 6.
        case RW_STATE_TEXTURE_FILTER:
            *out = st.filter % RW_DX_FILTER_ENTRIES;
            return true;
        case RW_STATE_SRC_BLEND:
            *out = e.srcBlend;
            return true;
        case RW_STATE_DEST_BLEND:
            *out = e.destBlend;
            return true;
        case RW_STATE_VERTEX_ALPHA:
            *out = e.vertexAlpha;
            return true;
        case RW_STATE_BORDER_COLOUR:
            *out = st.borderColour;
            return true;
        case RW_STATE_FOG_ENABLE:
            *out = e.fogEnable;
            return true;
        case RW_STATE_FOG_COLOUR:
            *out = e.fogColour;
            return true;
        case RW_STATE_FOG_TYPE:
            *out = e.fogType;
            return true;
        case RW_STATE_CULL_MODE:
            *out = e.cullMode;
            return true;
        case RW_STATE_ALPHA_FUNCTION:
            *out = e.alphaFunction;
            return true;
        // The alpha reference has no engine copy, so it is read from the render state itself.
        case RW_STATE_ALPHA_REF:
            RwDxStates_GetRender(D3DRS_ALPHAREF, out);
            return true;
        default:
            // This range check is what keeps getStencil's index inside its array.
            if (code >= RW_STATE_STENCIL_ENABLE && code <= RW_STATE_STENCIL_WRITE_MASK) {
                *out = getStencil(code);
                return true;
            }
            return false;
    }
}

}  // namespace

// Table fog is used only when the device also offers w-based fog; otherwise
// RwDxStates_ApplyFogType falls back to vertex fog.
bool RwDxStates_HasTableFog() {
    const uint32_t caps = RwDx.caps.RasterCaps;
    return (caps & D3DPRASTERCAPS_FOGTABLE) && (caps & D3DPRASTERCAPS_WFOG);
}

// Exactly one of the two fog modes gets the chosen type and the other is set to none. Linear fog
// on a device without table fog gives table mode none and vertex mode linear. The type indexes
// kFogModes unchecked, so it has to be below kFogTypes.
void RwDxStates_ApplyFogType(uint32_t fogType) {
    const uint32_t mode = kFogModes[fogType];
    const bool table = RwDxStates_HasTableFog();
    RwDxStates_SetRender(D3DRS_FOGTABLEMODE, table ? mode : D3DFOG_NONE);
    RwDxStates_SetRender(D3DRS_FOGVERTEXMODE, table ? D3DFOG_NONE : mode);
}

// The entry indexes kFilters unchecked and may come from either half. Entry 13 on a device without
// anisotropic magnify gives anisotropic minify, linear magnify and linear mip.
void RwDxStates_ApplyFilter(uint32_t stage, uint32_t entry) {
    const FilterEntry f = kFilters[entry];
    uint32_t magnify = f.minMag;
    if (f.minMag == D3DTEXF_ANISOTROPIC &&
        !(RwDx.caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC))
        magnify = D3DTEXF_LINEAR;
    RwDxStates_SetSampler(stage, D3DSAMP_MINFILTER, f.minMag);
    RwDxStates_SetSampler(stage, D3DSAMP_MAGFILTER, magnify);
    RwDxStates_SetSampler(stage, D3DSAMP_MIPFILTER, f.mip);
}

int RwDxStates_SetStageRaster(RwSurface* raster, uint32_t stage) {
    if (stage >= RW_DX_STAGES) return 0;
    const RwDxSurfaceExt* ext = raster ? RwDxSurface_Ext(raster) : nullptr;
    // Runs before the early return for an unchanged raster, so an alpha flag that changed on a
    // raster already bound still reaches blending. Only stage 0 drives blending.
    if (stage == 0) setTextureAlpha(ext && ext->alpha ? 1 : 0);
    RwDxStageCopy& st = RwDxEngine.stages[stage];
    if (raster == st.raster) return 1;
    st.raster = raster;
    // A null raster has no extension and unbinds the stage.
    RwDx.device->SetTexture(stage, ext ? RwDxSurface_BaseTexture(ext) : nullptr);
    // Direct3D 9 has one current palette for the device rather than one per stage, so the paletted
    // raster bound last decides it.
    if (ext && ext->palette) RwDx.device->SetCurrentTexturePalette(ext->palette->number);
    return 1;
}

RwSurface* RwDxStates_GetStageRaster(uint32_t stage) {
    return stage < RW_DX_STAGES ? RwDxEngine.stages[stage].raster : nullptr;
}

int RwDxStates_SetStageTexture(RwTex* texture, uint32_t stage) {
    if (stage >= RW_DX_STAGES) return 0;
    RwDxStageCopy& st = RwDxEngine.stages[stage];
    // Without a texture only the raster and its alpha are cleared; the stage keeps its addressing,
    // filter and anisotropy for the next texture.
    if (!texture) {
        if (stage == 0) setTextureAlpha(0);
        if (st.raster) {
            st.raster = nullptr;
            RwDx.device->SetTexture(stage, nullptr);
        }
        return 1;
    }
    const uint32_t word = texture->filterAddressing;
    // Bits 8 to 11 hold the U mode and bits 12 to 15 the V mode: a word of 0x3100 gives U mode 1
    // and V mode 3.
    setAddress(stage, D3DSAMP_ADDRESSU, (word >> 8) & 0xF);
    setAddress(stage, D3DSAMP_ADDRESSV, (word >> 12) & 0xF);

    const uint32_t filter = word & RW_TEX_FILTER_MASK;
    uint32_t entry = filter;
    const int32_t offset = RwDxEngine.anisotropyOffset;
    // An offset of zero means textures carry no anisotropy level, and the stage's level is left
    // alone. Otherwise the level is one byte, that many bytes into the texture.
    if (offset) {
        const uint32_t anisotropy = reinterpret_cast<const uint8_t*>(texture)[offset];
        if (anisotropy != st.maxAnisotropy) {
            st.maxAnisotropy = anisotropy;
            RwDxStates_SetSampler(stage, D3DSAMP_MAXANISOTROPY, anisotropy);
        }
        // Moves to the same mode in the anisotropic half of kFilters, so mode 6 becomes entry 13.
        // A level of 0 or 1 stays in the plain half.
        if (anisotropy > 1) entry += RW_DX_FILTER_ENTRIES;
    }
    // Filter modes outside the table leave the stage's filter as it is.
    if (filter < RW_DX_FILTER_ENTRIES && entry != st.filter) {
        st.filter = entry;
        RwDxStates_ApplyFilter(stage, entry);
    }
    // Binding the raster also updates the texture alpha; a texture without a surface unbinds the
    // stage.
    return RwDxStates_SetStageRaster(texture->surface, stage);
}

int RwDxStates_SetVertexAlpha(int32_t on) {
    RwDxEngineStates& e = RwDxEngine;
    e.vertexAlpha = on ? 1 : 0;
    // Texture alpha holds blending on by itself, so vertex alpha may switch it only while texture
    // alpha is off.
    if (!e.textureAlpha) setBlending(e.vertexAlpha);
    return 1;
}

int32_t RwDxStates_GetVertexAlpha() { return static_cast<int32_t>(RwDxEngine.vertexAlpha); }

// Sends the value without comparing it; RwDxStates_SetEngineState filters out repeats before
// calling.
int RwDxStates_SetSrcBlend(uint32_t blend) {
    RwDxEngine.srcBlend = blend;
    RwDxStates_SetRender(D3DRS_SRCBLEND, blend);
    return 1;
}

int RwDxStates_SetDestBlend(uint32_t blend) {
    RwDxEngine.destBlend = blend;
    RwDxStates_SetRender(D3DRS_DESTBLEND, blend);
    return 1;
}

// Passing 0 turns the per-texture anisotropy lookup off.
void RwDxStates_SetAnisotropyOffset(int32_t offset) { RwDxEngine.anisotropyOffset = offset; }

int RwDxStates_SetEngineState(RwRenderState code, void* value) {
    RwDxEngineStates& e = RwDxEngine;
    const uint32_t v = asValue(value);
    // On/off states are reduced to 0 or 1 because their copies hold just those: 5 is stored as 1,
    // and a later 1 is then no change.
    const uint32_t on = v ? 1 : 0;
    switch (code) {
        case RW_STATE_TEXTURE_RASTER:
            // Uses the full pointer, since v may have lost its upper bits.
            return RwDxStates_SetStageRaster(static_cast<RwSurface*>(value), 0);
        case RW_STATE_TEXTURE_ADDRESS:
            setAddress(0, D3DSAMP_ADDRESSU, v);
            return setAddress(0, D3DSAMP_ADDRESSV, v);
        case RW_STATE_TEXTURE_ADDRESS_U:
            return setAddress(0, D3DSAMP_ADDRESSU, v);
        case RW_STATE_TEXTURE_ADDRESS_V:
            return setAddress(0, D3DSAMP_ADDRESSV, v);
        // Nothing is sent to the device: asking for perspective answers 1 and asking for it to be
        // off answers 0.
        case RW_STATE_PERSPECTIVE:
            return on;
        case RW_STATE_DEPTH_TEST:
            return setDepthTest(on);
        case RW_STATE_SHADE_MODE:
            return setCopied(e.shadeMode, v, D3DRS_SHADEMODE);
        case RW_STATE_DEPTH_WRITE:
            return setDepthWrite(on);
        case RW_STATE_TEXTURE_FILTER:
            return setFilter(v);
        case RW_STATE_SRC_BLEND:
            return v == e.srcBlend ? 1 : RwDxStates_SetSrcBlend(v);
        case RW_STATE_DEST_BLEND:
            return v == e.destBlend ? 1 : RwDxStates_SetDestBlend(v);
        case RW_STATE_VERTEX_ALPHA:
            return on == e.vertexAlpha ? 1 : RwDxStates_SetVertexAlpha(on);
        case RW_STATE_BORDER_COLOUR:
            if (v != e.stages[0].borderColour) {
                e.stages[0].borderColour = v;
                RwDxStates_SetSampler(0, D3DSAMP_BORDERCOLOR, v);
            }
            return 1;
        case RW_STATE_FOG_ENABLE:
            return setFogEnable(on);
        case RW_STATE_FOG_COLOUR:
            return setCopied(e.fogColour, v, D3DRS_FOGCOLOR);
        case RW_STATE_FOG_TYPE:
            return setFogType(v);
        // The density comes as a pointer to a float, not as a value packed into the argument.
        case RW_STATE_FOG_DENSITY:
            return setFogDensity(static_cast<const float*>(value));
        case RW_STATE_CULL_MODE:
            return setCopied(e.cullMode, v, D3DRS_CULLMODE);
        case RW_STATE_ALPHA_FUNCTION:
            return setAlphaFunction(v);
        case RW_STATE_ALPHA_REF:
            RwDxStates_SetRender(D3DRS_ALPHAREF, v);
            return 1;
        default:
            if (code >= RW_STATE_STENCIL_ENABLE && code <= RW_STATE_STENCIL_WRITE_MASK)
                return setStencil(code, v);
            return 0;
    }
}

// The code decides what out must point to: a raster pointer, a float for fog density, or a 32-bit
// integer for the rest.
int RwDxStates_GetEngineState(RwRenderState code, void* out) {
    if (!out) return 0;
    switch (code) {
        case RW_STATE_TEXTURE_RASTER:
            *static_cast<RwSurface**>(out) = RwDxEngine.stages[0].raster;
            return 1;
        case RW_STATE_FOG_DENSITY:
            *static_cast<float*>(out) = RwDxEngine.fogDensity;
            return 1;
        default: {
            uint32_t value = 0;
            const bool answered = getInteger(code, &value);
            // Differing texture address modes still store 0 although the call returns 0. Other
            // codes without an answer leave the caller's variable untouched.
            if (answered || code == RW_STATE_TEXTURE_ADDRESS) *static_cast<uint32_t*>(out) = value;
            return answered ? 1 : 0;
        }
    }
}
