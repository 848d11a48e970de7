// Fixed-function data, states, bindings and constants of the OpenGL device. Each is kept
// as set; what the next draw must redo is marked dirty.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/state_rules.h"

namespace d3d9 {

namespace {

// Light indices are the caller's; this bounds the table they index.
constexpr uint32_t kLightIndexLimit = 0x10000;
// Bounds the writes to vertexConstants_, which holds four floats for each register.
constexpr uint32_t kVertexConstantRegisters = 256;

void Colour(float* out, const D3DCOLORVALUE& colour) {
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

// Splits a packed colour, alpha in the top byte, into red, green, blue and alpha from 0 to 1.
// 0x80FF4000 gives 1.0, about 0.251, 0.0 and about 0.502.
void Argb(float* out, uint32_t argb) {
    out[0] = (argb >> 16 & 0xFF) / 255.0f;
    out[1] = (argb >> 8 & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Stands in for lights that were never set: a white directional light shining along positive z.
D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// Sorts bindings the way SelectProgram does for its key, so SetTexture can tell whether a new
// texture calls for another program.
uint8_t TextureKind(const GlTexture* texture) {
    if (texture == nullptr) return kTextureNone;
    return texture->target == GL_TEXTURE_CUBE_MAP ? kTextureCube : kTexture2D;
}

}  // namespace

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (FAILED(StateRules_Transform(state, matrix))) return D3DERR_INVALIDCALL;
    // The eight texture transforms have consecutive values, so a subtraction gives the stage. They
    // go straight into the uniforms, as no other matrix is combined with them, and need no dirty
    // bit.
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
        const uint32_t stage = state - D3DTS_TEXTURE0;
        std::memcpy(uniforms_.textureMatrix[stage], matrix->m, sizeof matrix->m);
        uniforms_.Touch(GlUniformGroup::TextureMatrix);
        return D3D_OK;
    }
    switch (state) {
        case D3DTS_VIEW:
            view_ = *matrix;
            // Lights are stored in view space, so a new view outdates them as well as the
            // world-view matrix.
            dirty_ |= kDirtyTransforms | kDirtyLights;
            return D3D_OK;
        case D3DTS_PROJECTION:
            projection_ = *matrix;
            dirty_ |= kDirtyTransforms;
            return D3D_OK;
        case D3DTS_WORLD:
            world_ = *matrix;
            dirty_ |= kDirtyTransforms;
            return D3D_OK;
        default:
            // The further world matrices serve vertex blending, which is not offered.
            return D3D_OK;
    }
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
    if (FAILED(StateRules_Material(material))) return D3DERR_INVALIDCALL;
    // Material colours are used as given, so they are written to the uniforms at once instead of
    // waiting for the next draw.
    Colour(uniforms_.materialDiffuse, material->Diffuse);
    Colour(uniforms_.materialAmbient, material->Ambient);
    Colour(uniforms_.materialEmissive, material->Emissive);
    uniforms_.Touch(GlUniformGroup::Lighting);
    return D3D_OK;
}

HRESULT GlDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
    // The index is checked before the table grows, so a huge index cannot cause a huge allocation.
    if (FAILED(StateRules_Light(light)) || index >= kLightIndexLimit) return D3DERR_INVALIDCALL;
    // Setting light 5 in a table of two grows it to six, and lights 2 to 4 get the default.
    if (index >= lights_.size()) lights_.resize(index + 1, DefaultLight());
    // A disabled light is only stored, as LightEnable marks everything dirty when it is switched
    // on. For an enabled one new values need only new uniforms, but a new type also changes the
    // program key. The comparison has to come before the old light is overwritten.
    if (activeLights_.IsEnabled(index)) {
        dirty_ |= kDirtyLights;
        if (lights_[index].Type != light->Type) dirty_ |= kDirtyProgram;
    }
    lights_[index] = *light;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(uint32_t index, BOOL enable) {
    if (index >= kLightIndexLimit) return D3DERR_INVALIDCALL;
    // A light may be enabled before it is set, and then shines with the default values.
    if (index >= lights_.size()) lights_.resize(index + 1, DefaultLight());
    if (activeLights_.IsEnabled(index) == (enable != 0)) return D3D_OK;
    // Enabling can fail at the device's limit of active lights; then nothing is marked dirty. On
    // success the program is marked too, since the number of lights and their types are part of
    // its key.
    const HRESULT hr = activeLights_.Enable(index, enable != 0, caps_.MaxActiveLights);
    if (SUCCEEDED(hr)) dirty_ |= kDirtyLights | kDirtyProgram;
    return hr;
}

// Copies one render state into the uniform it feeds and touches that group. The value is read from
// states_, so SetRenderState has to store it before calling.
void GlDevice::RefreshUniforms(D3DRENDERSTATETYPE state) {
    const uint32_t value = states_.render[state];
    switch (state) {
        case D3DRS_ALPHAREF:
            // Only the low eight bits count, and the value stays on the 0 to 255 scale.
            uniforms_.alphaRef = static_cast<float>(value & 0xFF);
            uniforms_.Touch(GlUniformGroup::Factor);
            break;
        case D3DRS_TEXTUREFACTOR:
            Argb(uniforms_.textureFactor, value);
            uniforms_.Touch(GlUniformGroup::Factor);
            break;
        case D3DRS_FOGCOLOR:
            Argb(uniforms_.fogColor, value);
            uniforms_.Touch(GlUniformGroup::Fog);
            break;
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
            // Start, end and density are consecutive states and land in slots 0, 1 and 2; slot 3
            // is written by UpdateTransforms. Their 32 bits hold a float, hence RenderFloat.
            uniforms_.fog[state - D3DRS_FOGSTART] = states_.RenderFloat(state);
            uniforms_.Touch(GlUniformGroup::Fog);
            break;
        case D3DRS_AMBIENT:
            Argb(uniforms_.ambient, value);
            uniforms_.Touch(GlUniformGroup::Lighting);
            break;
        case D3DRS_POINTSIZE:
            uniforms_.point[0] = states_.RenderFloat(state);
            uniforms_.Touch(GlUniformGroup::Point);
            break;
        case D3DRS_POINTSIZE_MIN:
            uniforms_.point[1] = states_.RenderFloat(state);
            uniforms_.Touch(GlUniformGroup::Point);
            break;
        case D3DRS_POINTSIZE_MAX:
            // Limited to the largest point size the device reports, so the program need not know
            // that limit.
            uniforms_.point[2] = std::min(states_.RenderFloat(state), caps_.MaxPointSize);
            uniforms_.Touch(GlUniformGroup::Point);
            break;
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
            // The three scale factors are also consecutive and map to slots 0 to 2.
            uniforms_.pointScale[state - D3DRS_POINTSCALE_A] = states_.RenderFloat(state);
            uniforms_.Touch(GlUniformGroup::Point);
            break;
        default:
            break;
    }
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (FAILED(StateRules_RenderState(state))) return D3DERR_INVALIDCALL;
    // Setting a state to the value it already has ends here, so repeated calls cause no work in
    // the next draw.
    if (states_.render[state] == value) return D3D_OK;
    states_.render[state] = value;
    // One state may have several effects, so the bits are tested one by one. Raster and program
    // work waits for the next draw; uniforms are refreshed at once.
    const uint8_t effects = GlState_RenderEffects(state);
    if (effects & kAffectsRaster) dirty_ |= kDirtyRaster;
    if (effects & kAffectsProgram) dirty_ |= kDirtyProgram;
    if (effects & kAffectsUniforms) RefreshUniforms(state);
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       uint32_t value) {
    if (FAILED(StateRules_StageState(stage, type))) return D3DERR_INVALIDCALL;
    if (states_.stage[stage][type] != value) {
        states_.stage[stage][type] = value;
        // Stage states shape the generated shader source, so a change selects a program again
        // instead of updating a uniform.
        dirty_ |= kDirtyProgram;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
    return DeviceStates_GetRender(states_, state, value);
}

HRESULT GlDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       uint32_t* value) {
    return DeviceStates_GetStage(states_, stage, type, value);
}

HRESULT GlDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (FAILED(StateRules_SamplerState(sampler, type))) return D3DERR_INVALIDCALL;
    if (states_.sampler[sampler][type] != value) {
        states_.sampler[sampler][type] = value;
        // Sampler states go to the sampler set right away and have no dirty bit.
        samplers_.Set(sampler, states_);
    }
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
    if (FAILED(StateRules_Texture(stage))) return D3DERR_INVALIDCALL;
    bindings_.SetTexture(stage, texture);
    GlTexture* bound = resources_.TextureOf(texture);
    // Compared before the old texture is replaced. Swapping one 2D texture for another keeps the
    // program, and PrepareTextures notices the new name; going from 2D to cube, or to none,
    // changes the key.
    if (TextureKind(bound) != TextureKind(textures_[stage])) dirty_ |= kDirtyProgram;
    textures_[stage] = bound;
    return D3D_OK;
}

HRESULT GlDevice::SetPaletteEntries(uint32_t palette, const PALETTEENTRY* entries) {
    // Palettised formats are not offered, so palettes are never read.
    return StateRules_PaletteEntries(palette, entries);
}

HRESULT GlDevice::SetCurrentTexturePalette(uint32_t palette) {
    return StateRules_CurrentPalette(palette);
}

HRESULT GlDevice::ValidateDevice(uint32_t* passes) {
    if (passes == nullptr) return D3DERR_INVALIDCALL;
    *passes = 1;
    return D3D_OK;
}

HRESULT GlDevice::SetFVF(uint32_t fvf) {
    bindings_.SetFvf(fvf);
    // An FVF that gives no layout is still accepted here; the flag makes later draws fail until a
    // usable layout is set.
    layoutValid_ = GlVertexLayout_FromFvf(fvf, &layout_);
    // The layout feeds both the attribute setup and the fixed-function program key.
    dirty_ |= kDirtyInputs | kDirtyProgram;
    return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    // The cast is unchecked and relies on the declaration having been made by
    // CreateVertexDeclaration.
    MemVertexDeclaration* bound = static_cast<MemVertexDeclaration*>(declaration);
    bindings_.SetDeclaration(bound);
    layoutValid_ = bound != nullptr;
    if (bound != nullptr) {
        const std::vector<D3DVERTEXELEMENT9>& elements = bound->Elements();
        // The last element is the end marker and is left out of the count, so a list of four
        // entries describes three elements.
        layout_ = GlVertexLayout_FromDeclaration(elements.data(),
                                                 static_cast<uint32_t>(elements.size() - 1));
    }
    dirty_ |= kDirtyInputs | kDirtyProgram;
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                  uint32_t stride) {
    if (FAILED(StateRules_StreamSource(caps_, stream, offset))) return D3DERR_INVALIDCALL;
    MemVertexBuffer* bound = static_cast<MemVertexBuffer*>(buffer);
    bindings_.SetStream(stream, bound, offset, stride);
    // The GL buffer is looked up once here and kept, so draws do not search for it. An unbound
    // stream holds null, which BindInputs and PrepareBuffers skip.
    streamBuffers_[stream] = bound != nullptr ? resources_.BufferOf(bound->Tag()) : nullptr;
    dirty_ |= kDirtyInputs;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    MemIndexBuffer* bound = static_cast<MemIndexBuffer*>(buffer);
    bindings_.SetIndices(bound);
    // No dirty bit is needed, because Draw binds the index buffer anew for each indexed draw.
    indexBuffer_ = bound != nullptr ? resources_.BufferOf(bound->Tag()) : nullptr;
    return D3D_OK;
}

HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    MemVertexShader* bound = static_cast<MemVertexShader*>(shader);
    bindings_.SetVertexShader(bound);
    // Only the id is kept for the program key; zero selects the fixed-function vertex path.
    vertexShader_ = bound != nullptr ? bound->Tag().id : 0;
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    MemPixelShader* bound = static_cast<MemPixelShader*>(shader);
    bindings_.SetPixelShader(bound);
    // Zero likewise selects the generated fragment shader.
    pixelShader_ = bound != nullptr ? bound->Tag().id : 0;
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    if (FAILED(StateRules_VertexConstants(caps_, hardwareProcessing_, start, data, count)))
        return D3DERR_INVALIDCALL;
    // Programs here read 256 registers: those past them are accepted and not kept.
    count = std::min(count, kVertexConstantRegisters - std::min(start, kVertexConstantRegisters));
    // Start 250 with 10 registers is cut to 6, and a start of 300 is cut to none and ends here,
    // before the address below is formed.
    if (count == 0) return D3D_OK;
    std::memcpy(&vertexConstants_[size_t{start} * 4], data, size_t{count} * 4 * sizeof(float));
    // With the bit clear, the old range has already been uploaded and is replaced. Otherwise the
    // range grows to cover both writes: registers 0 to 3 and then 20 to 21 give 0 to 22, end
    // excluded. The registers between are sent again, which is harmless because the copy holds
    // their current values.
    if (!(dirty_ & kDirtyVertexConstants)) {
        constantsBegin_ = start;
        constantsEnd_ = start + count;
    } else {
        constantsBegin_ = std::min(constantsBegin_, start);
        constantsEnd_ = std::max(constantsEnd_, start + count);
    }
    dirty_ |= kDirtyVertexConstants;
    return D3D_OK;
}

HRESULT GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    if (FAILED(StateRules_PixelConstants(caps_, start, data, count))) return D3DERR_INVALIDCALL;
    // Pixel constants live in the uniforms and are sent by GlProgram_Upload, so they need no range
    // of their own. The rules above are the only bound on start and count.
    std::memcpy(uniforms_.pixelConstants[start], data, size_t{count} * 4 * sizeof(float));
    uniforms_.Touch(GlUniformGroup::PixelConstants);
    return D3D_OK;
}

}  // namespace d3d9
