// States, bindings, constants and draws of the recording device.
#include "platform/d3d9/recording/recording_device.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/primitive_info.h"
#include "platform/d3d9/state_rules.h"

namespace d3d9 {

namespace {

// Render states whose value is a float's bits; logged as the float.
bool IsFloatRenderState(D3DRENDERSTATETYPE state) {
    // A state missing from this list is still stored, but its value is logged as an integer: 1.0f
    // would show as 1065353216.
    switch (state) {
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
        case D3DRS_POINTSIZE_MAX:
        case D3DRS_SLOPESCALEDEPTHBIAS:
        case D3DRS_DEPTHBIAS:
            return true;
        default:
            return false;
    }
}

// Returns the line it was given so that calls can be nested, the innermost one writing first.
LogLine& Color(LogLine& line, const D3DCOLORVALUE& color) {
    return line.Float(color.r).Float(color.g).Float(color.b).Float(color.a);
}

LogLine& Vector(LogLine& line, const D3DVECTOR& vector) {
    return line.Float(vector.x).Float(vector.y).Float(vector.z);
}

// Callers may pass null for an unbinding call, and Tag() must not be called on it.
const ResourceTag* TagOf(const HostedResource* resource) {
    return resource != nullptr ? &resource->Tag() : nullptr;
}

// A binding that always succeeds: the call's name and the object (or null).
std::string BindingLine(const char* call, const HostedResource* bound) {
    LogLine line(call);
    line.Object(TagOf(bound));
    return line.Take();
}

}  // namespace

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const HRESULT hr = StateRules_Transform(state, matrix);
    // The matrix is dereferenced on the strength of hr alone, so the rule has to refuse a null
    // one.
    if (SUCCEEDED(hr)) raster_.SetTransform(state, *matrix);
    LogLine line("SetTransform");
    line.Num(state);
    // Logged even when the state was refused. The sixteen floats run row by row, so a translation
    // in m[3][0] is the thirteenth.
    if (matrix != nullptr) line.Floats(&matrix->m[0][0], 16);
    line.Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material) {
    // A refused material returns without a log line, unlike a refused transform.
    if (FAILED(StateRules_Material(material))) return D3DERR_INVALIDCALL;
    raster_.SetMaterial(*material);
    LogLine line("SetMaterial");
    // The innermost call runs first, so the line reads diffuse, ambient, specular, emissive and
    // then power, 17 floats in all.
    Color(Color(Color(Color(line, material->Diffuse), material->Ambient), material->Specular),
          material->Emissive)
        .Float(material->Power);
    Log(line);
    return D3D_OK;
}

// A null light returns unlogged, while one the rule refuses is logged with its values. The light
// is not stored or passed to the raster. Its colours are logged as diffuse, specular, ambient, a
// different order from SetMaterial.
HRESULT RecordingDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
    if (light == nullptr) return D3DERR_INVALIDCALL;
    const HRESULT hr = StateRules_Light(light);
    LogLine line("SetLight");
    line.Num(index).Num(light->Type);
    Color(Color(Color(line, light->Diffuse), light->Specular), light->Ambient);
    Vector(Vector(line, light->Position), light->Direction)
        .Float(light->Range)
        .Float(light->Falloff)
        .Float(light->Attenuation0)
        .Float(light->Attenuation1)
        .Float(light->Attenuation2)
        .Float(light->Theta)
        .Float(light->Phi)
        .Result(hr);
    Log(line);
    return hr;
}

// activeLights_ judges the call against the device's light limit and is emptied by Reset. Any
// nonzero enable is logged as 1.
HRESULT RecordingDevice::LightEnable(uint32_t index, BOOL enable) {
    const HRESULT hr = activeLights_.Enable(index, enable != 0, caps_.MaxActiveLights);
    LogLine line("LightEnable");
    line.Num(index).Num(enable ? 1 : 0).Result(hr);
    Log(line);
    return hr;
}

// An accepted value is stored for GetRenderState and for the raster, which gets states_ with each
// draw it is handed. The state is used as an array index, so nothing may be stored before the rule
// has accepted it.
HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    const HRESULT hr = StateRules_RenderState(state);
    if (SUCCEEDED(hr)) states_.render[state] = value;
    LogLine line("SetRenderState");
    line.Num(state);
    if (IsFloatRenderState(state))
        line.Float(std::bit_cast<float>(value));
    else
        line.Num(value);
    line.Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t value) {
    const HRESULT hr = StateRules_StageState(stage, type);
    if (SUCCEEDED(hr)) states_.stage[stage][type] = value;
    LogLine line("SetTextureStageState");
    line.Num(stage).Num(type).Num(value).Result(hr);
    Log(line);
    return hr;
}

// Reads back what SetRenderState stored or BindDefaults set, and leaves no log line.
HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
    return DeviceStates_GetRender(states_, state, value);
}

HRESULT RecordingDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t* value) {
    return DeviceStates_GetStage(states_, stage, type, value);
}

// The value is checked and logged but not kept in states_, so the draws handed to the raster do
// not carry it.
HRESULT RecordingDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                         uint32_t value) {
    const HRESULT hr = StateRules_SamplerState(sampler, type);
    LogLine line("SetSamplerState");
    line.Num(sampler).Num(type).Num(value).Result(hr);
    Log(line);
    return hr;
}

// The argument may be a flat or a cube texture, so Texture_Tag finds the tag instead of a cast to
// one class. A refused stage keeps its former binding.
HRESULT RecordingDevice::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
    const HRESULT hr = StateRules_Texture(stage);
    if (SUCCEEDED(hr)) bindings_.SetTexture(stage, texture);
    LogLine line("SetTexture");
    line.Num(stage).Object(Texture_Tag(texture)).Result(hr);
    Log(line);
    return hr;
}

// The entries are put to the rule but neither stored nor logged; the line holds the palette number
// alone.
HRESULT RecordingDevice::SetPaletteEntries(uint32_t palette, const PALETTEENTRY* entries) {
    const HRESULT hr = StateRules_PaletteEntries(palette, entries);
    LogLine line("SetPaletteEntries");
    line.Num(palette).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetCurrentTexturePalette(uint32_t palette) {
    const HRESULT hr = StateRules_CurrentPalette(palette);
    LogLine line("SetCurrentTexturePalette");
    line.Num(palette).Result(hr);
    Log(line);
    return hr;
}

// Both answers are read from the script's validate setting, not taken from the queue, and no line
// is logged. passes is written even when the result is a failure.
HRESULT RecordingDevice::ValidateDevice(uint32_t* passes) {
    if (passes == nullptr) return D3DERR_INVALIDCALL;
    *passes = rig_.script.validate.passes;
    return rig_.script.validate.result;
}

HRESULT RecordingDevice::SetFVF(uint32_t fvf) {
    bindings_.SetFvf(fvf);
    LogLine line("SetFVF");
    line.Hex(fvf);
    Log(line);
    return D3D_OK;
}

// The cast relies on the declaration being one that CreateVertexDeclaration made, as the other
// setters do for buffers and shaders. A null stays null through the cast and is logged as no
// object.
HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    MemVertexDeclaration* bound = static_cast<MemVertexDeclaration*>(declaration);
    bindings_.SetDeclaration(bound);
    rig_.log.Append(BindingLine("SetVertexDeclaration", bound));
    return D3D_OK;
}

// The rule sees the stream and the offset but not the stride, so a stride of 0 can be bound;
// KeepStreamDraw then skips the draw. A refused call leaves the former binding in place.
HRESULT RecordingDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer,
                                         uint32_t offset, uint32_t stride) {
    MemVertexBuffer* bound = static_cast<MemVertexBuffer*>(buffer);
    const HRESULT hr = StateRules_StreamSource(caps_, stream, offset);
    if (SUCCEEDED(hr)) bindings_.SetStream(stream, bound, offset, stride);
    LogLine line("SetStreamSource");
    line.Num(stream).Object(TagOf(bound)).Num(offset).Num(stride).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    MemIndexBuffer* bound = static_cast<MemIndexBuffer*>(buffer);
    bindings_.SetIndices(bound);
    rig_.log.Append(BindingLine("SetIndices", bound));
    return D3D_OK;
}

HRESULT RecordingDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    MemVertexShader* bound = static_cast<MemVertexShader*>(shader);
    bindings_.SetVertexShader(bound);
    rig_.log.Append(BindingLine("SetVertexShader", bound));
    return D3D_OK;
}

HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    MemPixelShader* bound = static_cast<MemPixelShader*>(shader);
    bindings_.SetPixelShader(bound);
    rig_.log.Append(BindingLine("SetPixelShader", bound));
    return D3D_OK;
}

// One register is four floats, so a count of 2 logs eight values. They are read only after the
// rule has accepted start, data and count, and size_t keeps the product from wrapping at 32 bits.
// The values are logged, not stored.
HRESULT RecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data,
                                                  uint32_t count) {
    const HRESULT hr = StateRules_VertexConstants(caps_, HardwareProcessing(), start, data, count);
    const bool fits = SUCCEEDED(hr);
    LogLine line("SetVertexShaderConstantF");
    line.Num(start).Num(count);
    if (fits) line.Floats(data, size_t{count} * 4);
    line.Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetPixelShaderConstantF(uint32_t start, const float* data,
                                                 uint32_t count) {
    const HRESULT hr = StateRules_PixelConstants(caps_, start, data, count);
    const bool fits = SUCCEEDED(hr);
    LogLine line("SetPixelShaderConstantF");
    line.Num(start).Num(count);
    if (fits) line.Floats(data, size_t{count} * 4);
    line.Result(hr);
    Log(line);
    return hr;
}

// The raster needs a vertex count, which follows from the primitive type: two triangles take six
// vertices as a list but four as a strip. No start index marks the draw as not indexed.
HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                       uint32_t primitiveCount) {
    const HRESULT hr =
        DrawRules_DrawPrimitive(inScene_, bindings_, type, startVertex, primitiveCount);
    if (SUCCEEDED(hr))
        KeepStreamDraw(type, primitiveCount, startVertex,
                       Primitive_VertexCount(type, primitiveCount), std::nullopt, 0);
    LogLine line("DrawPrimitive");
    line.Num(type).Num(startVertex).Num(primitiveCount).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                              uint32_t minIndex, uint32_t numVertices,
                                              uint32_t startIndex, uint32_t primitiveCount) {
    const HRESULT hr = DrawRules_DrawIndexed(inScene_, bindings_, type, baseVertexIndex, minIndex,
                                             numVertices, startIndex, primitiveCount);
    // Index i names vertex baseVertexIndex + i, but the kept vertices start at the lowest one
    // used. With a base of 100 and minIndex 20 they start at 120, and index 23 is the vertex 23 -
    // 20 = 3 places further, which is why minIndex goes along as indexBase. A draw with a negative
    // base is logged and answered but does not reach the raster.
    if (SUCCEEDED(hr) && baseVertexIndex >= 0)
        KeepStreamDraw(type, primitiveCount, uint32_t(baseVertexIndex) + minIndex, numVertices,
                       startIndex, minIndex);
    LogLine line("DrawIndexedPrimitive");
    line.Num(type)
        .Int(baseVertexIndex)
        .Num(minIndex)
        .Num(numVertices)
        .Num(startIndex)
        .Num(primitiveCount)
        .Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                         const void* vertices, uint32_t stride) {
    const HRESULT hr = DrawRules_DrawUser(inScene_, bindings_, type, vertices, stride);
    // Must run before stream 0 is unbound, as the raster is given the bindings of this draw.
    if (SUCCEEDED(hr))
        raster_.Draw(bindings_, states_,
                     {.type = type,
                      .primitives = primitiveCount,
                      .vertices = static_cast<const uint8_t*>(vertices),
                      .stride = stride,
                      .vertexCount = Primitive_VertexCount(type, primitiveCount),
                      .indices = nullptr,
                      .indexBytes = 0,
                      .indexCount = 0,
                      .indexBase = 0});
    // The platform leaves stream 0 unbound after a draw from user memory.
    if (SUCCEEDED(hr)) bindings_.SetStream(0, nullptr, 0, 0);
    LogLine line("DrawPrimitiveUP");
    line.Num(type).Num(primitiveCount).Num(stride).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex,
                                                uint32_t numVertices, uint32_t primitiveCount,
                                                const void* indices, D3DFORMAT indexFormat,
                                                const void* vertices, uint32_t stride) {
    const HRESULT hr = DrawRules_DrawIndexedUser(inScene_, bindings_, type, indices, indexFormat,
                                                 vertices, stride);
    // The vertex pointer is moved to the lowest vertex used and minIndex passed as indexBase to
    // match: with minIndex 10 and a stride of 32 it moves 320 bytes, and index 12 is the third
    // vertex from there. There is no buffer length to clamp numVertices against, unlike in
    // KeepStreamDraw.
    if (SUCCEEDED(hr))
        raster_.Draw(bindings_, states_,
                     {.type = type,
                      .primitives = primitiveCount,
                      .vertices = static_cast<const uint8_t*>(vertices) + size_t{minIndex} * stride,
                      .stride = stride,
                      .vertexCount = numVertices,
                      .indices = static_cast<const uint8_t*>(indices),
                      .indexBytes = indexFormat == D3DFMT_INDEX32 ? 4u : 2u,
                      .indexCount = Primitive_VertexCount(type, primitiveCount),
                      .indexBase = minIndex});
    // Stream 0 and the indices are left unbound, as on the platform.
    if (SUCCEEDED(hr)) {
        // Comes after the raster's draw for the same reason as in DrawPrimitiveUP.
        bindings_.SetStream(0, nullptr, 0, 0);
        bindings_.SetIndices(nullptr);
    }
    LogLine line("DrawIndexedPrimitiveUP");
    line.Num(type)
        .Num(minIndex)
        .Num(numVertices)
        .Num(primitiveCount)
        .Format(indexFormat)
        .Num(stride)
        .Result(hr);
    Log(line);
    return hr;
}

// Trims the draw to what the bound buffers really hold, and drops it without an error if nothing
// is left; the caller has its result already.
void RecordingDevice::KeepStreamDraw(D3DPRIMITIVETYPE type, uint32_t primitives, uint32_t first,
                                     uint32_t vertexCount, std::optional<uint32_t> startIndex,
                                     uint32_t indexBase) {
    const StreamSource& stream = bindings_.Stream(0);
    // A stride of 0 would divide by zero below.
    if (stream.buffer == nullptr || stream.stride == 0) return;
    const BufferStorage& vertices = stream.buffer->Storage();
    // Worked out in 64 bits so that a large first vertex cannot wrap to a small offset. With an
    // offset of 64, first 10 and a stride of 32 the start is byte 384.
    const uint64_t start = uint64_t{stream.offset} + uint64_t{first} * stream.stride;
    if (start >= vertices.Length()) return;
    // The check above keeps the subtraction from wrapping. Only whole vertices count: a buffer of
    // 1000 bytes read from byte 384 has 616 left, which is 19 vertices of 32 bytes, so a draw
    // asking for 24 gets 19.
    const auto held = static_cast<uint32_t>((vertices.Length() - start) / stream.stride);
    RasterDraw draw = {.type = type,
                       .primitives = primitives,
                       .vertices = vertices.Bytes() + start,
                       .stride = stream.stride,
                       .vertexCount = std::min(vertexCount, held),
                       .indices = nullptr,
                       .indexBytes = 0,
                       .indexCount = 0,
                       .indexBase = indexBase};
    if (startIndex.has_value()) {
        const MemIndexBuffer* indices = bindings_.Indices();
        if (indices == nullptr) return;
        const uint32_t size = indices->IndexBytes();
        // Counts whole indices in the buffer: 100 bytes of two-byte indices make 50. With
        // startIndex 44 the draw gets the 6 that remain; indexCount is what is available, not what
        // the primitives need.
        const uint32_t count = indices->Storage().Length() / size;
        if (*startIndex >= count) return;
        draw.indices = indices->Storage().Bytes() + size_t{*startIndex} * size;
        draw.indexBytes = size;
        draw.indexCount = count - *startIndex;
    }
    raster_.Draw(bindings_, states_, draw);
}

}  // namespace d3d9
