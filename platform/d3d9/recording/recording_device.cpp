/*
 * Runs the life of a device that records its calls as log lines: creation, reset, present, scenes
 * and the making of resources. A resource call checks its pointers, takes the queued result,
 * applies the shared rules, makes the object, appends its line and hands the object out, so a
 * queued failure skips both rules and storage. A null pointer returns first and uses up neither a
 * log line nor a queued result. Resources report their making and freeing, and Reset reads the
 * count kept from those reports to decide whether it may rebuild the surfaces.
 */
#include "platform/d3d9/recording/recording_device.h"

#include <new>

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/memory_buffer.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/presentation_rules.h"
#include "platform/d3d9/recording/recording_swap_chain.h"
#include "platform/d3d9/resource_rules.h"
#include "platform/d3d9/shader_disassembler.h"
#include "platform/d3d9/shader_program.h"
#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

namespace {

// Resources the platform drops at a reset and the caller must release before it.
bool CountsForReset(const ResourceTag& tag) {
    // A managed texture fails the pool test, and kinds not listed, such as shaders, do not block a
    // reset. A new kind with default-pool storage has to be added here, or Reset would not see it.
    switch (tag.kind) {
        case ResourceKind::Texture:
        case ResourceKind::CubeTexture:
        case ResourceKind::Surface:
        case ResourceKind::VertexBuffer:
        case ResourceKind::IndexBuffer:
            return tag.pool == D3DPOOL_DEFAULT;
        case ResourceKind::SwapChain:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The script is asked first, then the rules, then storage is made, each step running only while hr
// is a success. The log line is written either way, so a refused device still leaves its line and
// a null in device.
HRESULT RecordingDevice::Create(Direct3DObject& direct3d, RecordingRig& rig,
                                const DeviceRequest& request, D3DPRESENT_PARAMETERS* params,
                                IDirect3DDevice9** device) {
    if (params == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    HRESULT hr = rig.script.Take(ScriptedCall::CreateDevice);
    if (SUCCEEDED(hr))
        hr = direct3d.CheckCreate(request.adapter, request.type, request.focusWindow,
                                  request.behavior, *params);
    RecordingDevice* created = nullptr;
    if (SUCCEEDED(hr)) {
        created = new (std::nothrow) RecordingDevice(direct3d, rig, request, *params);
        if (created == nullptr || !created->BuildSurfaces()) hr = D3DERR_OUTOFVIDEOMEMORY;
    }
    LogLine line("CreateDevice");
    line.Num(request.adapter).Num(request.type).Hex(request.behavior).Params(*params).Result(hr);
    rig.log.Append(line.Take());
    if (FAILED(hr)) {
        // Release ends the half-built device, and its destructor gives back the hold on direct3d
        // and the live count that the constructor took.
        if (created != nullptr) created->Release();
        return hr;
    }
    created->BindDefaults();
    *device = created;
    return D3D_OK;
}

// Copies the request, the caps and the parameters, so later changes to the caller's params do not
// reach the device. direct3d and rig are kept by reference; Hold() here is paired with Drop() in
// the destructor.
RecordingDevice::RecordingDevice(Direct3DObject& direct3d, RecordingRig& rig,
                                 const DeviceRequest& request, const D3DPRESENT_PARAMETERS& params)
    : direct3d_(direct3d),
      rig_(rig),
      request_(request),
      facts_(rig.script, request.adapter),
      caps_(rig.script.profile.caps),
      params_(params) {
    caps_.AdapterOrdinal = request.adapter;
    // Numbers count from 1 within each kind, which leaves 0 to the device's own back buffer and
    // depth surface. The array has nine slots indexed by the kind's value, so a kind above 8 needs
    // a larger array.
    nextIds_.fill(1);
    direct3d_.Hold();
    ++rig_.liveObjects;
}

RecordingDevice::~RecordingDevice() {
    --rig_.liveObjects;
    direct3d_.Drop();  // may free the Direct3D object: last
}

// The kept draws and the bindings are let go here, ahead of the destructor and in the same order
// as in Reset.
void RecordingDevice::LastPublicReleased() {
    raster_.DropAll();
    bindings_.DropAll();
}

// Reads sizes and formats from params_, so the caller must store new parameters first. At a reset
// the back buffer is resized in place and stays the same object, while the depth surface is
// destroyed and made anew. A false return can leave half the work done, such as a resized back
// buffer without a depth surface.
bool RecordingDevice::BuildSurfaces() {
    const SurfaceShape back = {params_.BackBufferFormat, params_.BackBufferWidth,
                               params_.BackBufferHeight, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT};
    if (backBuffer_ == nullptr)
        backBuffer_.reset(MemSurface::Create(*this, back, 0, this, SurfaceRole::BackBuffer));
    else if (!backBuffer_->Resize(back.width, back.height, back.format))
        return false;
    if (backBuffer_ == nullptr) return false;
    autoDepth_.reset();
    if (!params_.EnableAutoDepthStencil) return true;
    const SurfaceShape depth = {params_.AutoDepthStencilFormat, back.width, back.height,
                                D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT};
    autoDepth_.reset(MemSurface::Create(*this, depth, 0, this, SurfaceRole::AutoDepth));
    return autoDepth_ != nullptr;
}

// Writes bindings_ and states_ directly instead of through the public setters, so the defaults
// leave no log lines. Without an automatic depth surface a null is bound as depth. A 640 by 480
// back buffer gets a viewport at 0, 0 of 640 by 480 with depth 0 to 1.
void RecordingDevice::BindDefaults() {
    bindings_.SetRenderTarget(0, backBuffer_.get());
    bindings_.SetDepthStencil(autoDepth_.get());
    bindings_.SetViewport({0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f});
    states_.SetDefaults(params_.EnableAutoDepthStencil != 0);
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D9** direct3d) { return direct3d_.HandOut(direct3d); }

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

bool RecordingDevice::HardwareProcessing() const {
    return PresentationRules_HardwareProcessing(request_.behavior);
}

HRESULT RecordingDevice::BufferLocking(const ResourceTag& buffer, uint32_t offset, uint32_t size,
                                       uint32_t flags) {
    const HRESULT hr = rig_.script.Take(ScriptedCall::LockBuffer);
    LogLine line("Lock");
    line.Object(&buffer).Num(offset).Num(size).Hex(flags).Result(hr);
    Log(line);
    return hr;
}

void RecordingDevice::SurfaceLocking(const MemSurface& surface, const RECT* rect, uint32_t flags) {
    // Kept draws reach a target when it is read, so the raster must hear of the lock. A lock
    // without the read-only flag counts as a write, even if the caller also reads.
    if (flags & D3DLOCK_READONLY)
        raster_.Reading(surface);
    else
        raster_.Writing(surface);
    LogLine line("LockRect");
    line.Object(&surface).Rect(rect).Hex(flags);
    Log(line);
}

// Making and freeing must see the same kind and pool, or defaultPoolResources_ drifts and, being
// unsigned, wraps below zero, which makes Reset refuse. A default-pool vertex buffer adds one to
// both counters, a managed one only to liveObjects.
void RecordingDevice::ResourceMade(const ResourceTag& resource) {
    ++rig_.liveObjects;
    if (CountsForReset(resource)) ++defaultPoolResources_;
}

void RecordingDevice::ResourceFreed(const ResourceTag& resource) {
    --rig_.liveObjects;
    if (CountsForReset(resource)) --defaultPoolResources_;
}

// A failed call leaves the null its caller wrote and the number unused: with textures 1 and 2 made
// and a third attempt failing, the next success is still texture 3. Creators read NextId before
// making the object and the count moves here, so a creator that skipped this call would give two
// objects the same number. The body lives in this source file, so calls from another one would not
// find it.
template <class Made, class Out>
HRESULT RecordingDevice::HandOut(HRESULT hr, Made* created, ResourceKind kind, Out** out) {
    if (FAILED(hr)) return hr;
    Numbered(kind);
    *out = created;
    return D3D_OK;
}

// Takes a queued result but writes no log line, so polling for a lost device leaves the log
// unchanged.
HRESULT RecordingDevice::TestCooperativeLevel() {
    return rig_.script.Take(ScriptedCall::TestCooperativeLevel);
}

uint32_t RecordingDevice::GetAvailableTextureMem() { return rig_.script.availableTextureMem; }

HRESULT RecordingDevice::EvictManagedResources() {
    LogLine line("EvictManagedResources");
    Log(line);
    return D3D_OK;
}

// A queued failure, or parameters the rules refuse, leaves bindings, scene and surfaces as they
// were. Past both, everything is unbound even if the reset then fails, and the defaults are bound
// again to whichever surfaces the device ends up with.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (params == nullptr) return D3DERR_INVALIDCALL;
    HRESULT hr = rig_.script.Take(ScriptedCall::Reset);
    if (SUCCEEDED(hr)) hr = PresentationRules_Resolve(*params, facts_, request_.focusWindow, true);
    if (SUCCEEDED(hr)) {
        // The platform unbinds everything; what the caller still holds in the default pool
        // makes the reset fail.
        raster_.DropAll();
        bindings_.DropAll();
        activeLights_.Clear();
        inScene_ = false;
        // Tested after the drops, so that a resource kept alive only by a binding or a kept draw
        // does not count against the caller.
        if (defaultPoolResources_ != 0) {
            hr = D3DERR_INVALIDCALL;
        } else {
            const D3DPRESENT_PARAMETERS previous = params_;
            params_ = *params;
            if (!BuildSurfaces()) {
                params_ = previous;
                // The first attempt may have resized the back buffer before the depth surface
                // failed, so a second build with the old parameters takes both back. The caller
                // still gets the out-of-memory error.
                BuildSurfaces();
                hr = D3DERR_OUTOFVIDEOMEMORY;
            }
        }
        BindDefaults();
    }
    LogLine line("Reset");
    line.Params(*params).Result(hr);
    Log(line);
    return hr;
}

// The rectangles and the window are ignored. On a queued failure the raster does not hear of the
// present, though the line is still logged.
HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    const HRESULT hr = rig_.script.Take(ScriptedCall::Present);
    if (SUCCEEDED(hr) && backBuffer_ != nullptr) raster_.Presented(*backBuffer_);
    LogLine line("Present");
    line.Result(hr);
    Log(line);
    return hr;
}

// Logs the wish as asked, but returns true only if the script grants it too: a wait with
// retraceWait false logs 1 and returns false.
bool RecordingDevice::SetRetraceWait(bool wait) {
    LogLine line("SetRetraceWait");
    line.Num(wait ? 1 : 0);
    Log(line);
    return wait && rig_.script.retraceWait;
}

// The rule gets inScene_ by address, the flag the draw calls are judged by and Reset clears.
HRESULT RecordingDevice::BeginScene() {
    const HRESULT hr = DrawRules_BeginScene(&inScene_);
    LogLine line("BeginScene");
    line.Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::EndScene() {
    const HRESULT hr = DrawRules_EndScene(&inScene_);
    LogLine line("EndScene");
    line.Result(hr);
    Log(line);
    return hr;
}

// A chain counts for the reset whatever its pool, so the caller has to release it before Reset can
// succeed.
HRESULT RecordingDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params,
                                                   IDirect3DSwapChain9** chain) {
    if (params == nullptr || chain == nullptr) return D3DERR_INVALIDCALL;
    *chain = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateAdditionalSwapChain);
    if (SUCCEEDED(hr)) hr = PresentationRules_Resolve(*params, facts_, request_.focusWindow, false);
    RecordingSwapChain* created = nullptr;
    if (SUCCEEDED(hr))
        hr = RecordingSwapChain::Create(*this, NextId(ResourceKind::SwapChain), *params, &created);
    LogLine line("CreateAdditionalSwapChain");
    line.Object(created != nullptr ? &created->Tag() : nullptr).Params(*params).Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::SwapChain, chain);
}

HRESULT RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                       uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DTexture9** texture, void*) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The rules get count by address and the storage is built from it, while the log keeps levels
    // as the caller gave it: a call with 0 logs 0, whatever number of levels is made.
    uint32_t count = levels;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateTexture);
    if (SUCCEEDED(hr))
        hr = ResourceRules_Texture(caps_, facts_, width, height, &count, usage, format, pool,
                                   D3DRTYPE_TEXTURE);
    MemTexture* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemTexture::Create(*this, NextId(ResourceKind::Texture),
                                {format, width, height, usage, pool}, count, &created);
    LogLine line("CreateTexture");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(width)
        .Num(height)
        .Num(levels)
        .Hex(usage)
        .Format(format)
        .Num(pool)
        .Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::Texture, texture);
}

HRESULT RecordingDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                           D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DCubeTexture9** texture, void*) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Kept apart from levels as in CreateTexture. The one edge serves as width and height for
    // rules and storage but is logged once.
    uint32_t count = levels;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateCubeTexture);
    if (SUCCEEDED(hr))
        hr = ResourceRules_Texture(caps_, facts_, edge, edge, &count, usage, format, pool,
                                   D3DRTYPE_CUBETEXTURE);
    MemCubeTexture* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemCubeTexture::Create(*this, NextId(ResourceKind::CubeTexture),
                                    {format, edge, edge, usage, pool}, count, &created);
    LogLine line("CreateCubeTexture");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(edge)
        .Num(levels)
        .Hex(usage)
        .Format(format)
        .Num(pool)
        .Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::CubeTexture, texture);
}

// Of the arguments only the pool is put to the rules. usage and fvf are logged and have no effect
// on the storage.
HRESULT RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                            D3DPOOL pool, IDirect3DVertexBuffer9** buffer, void*) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateVertexBuffer);
    if (SUCCEEDED(hr)) hr = ResourceRules_Buffer(pool);
    MemVertexBuffer* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemVertexBuffer::Create(*this, NextId(ResourceKind::VertexBuffer), length, pool,
                                     &created);
    LogLine line("CreateVertexBuffer");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(length)
        .Hex(usage)
        .Hex(fvf)
        .Num(pool)
        .Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::VertexBuffer, buffer);
}

// Unlike usage, the format goes on to the buffer, which KeepStreamDraw later asks for its index
// size.
HRESULT RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool, IDirect3DIndexBuffer9** buffer, void*) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateIndexBuffer);
    if (SUCCEEDED(hr)) hr = ResourceRules_Buffer(pool);
    MemIndexBuffer* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemIndexBuffer::Create(*this, NextId(ResourceKind::IndexBuffer), length, format, pool,
                                    &created);
    LogLine line("CreateIndexBuffer");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(length)
        .Hex(usage)
        .Format(format)
        .Num(pool)
        .Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::IndexBuffer, buffer);
}

// The surface is put in the default pool, so it blocks Reset until released. The rules check
// multiSample but the shape does not carry it, and quality and discard are only logged.
HRESULT RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                   D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample,
                                                   uint32_t quality, BOOL discard,
                                                   IDirect3DSurface9** surface, void*) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateDepthStencilSurface);
    if (SUCCEEDED(hr)) hr = ResourceRules_DepthSurface(facts_, width, height, format, multiSample);
    MemSurface* created = nullptr;
    if (SUCCEEDED(hr)) {
        const SurfaceShape shape = {format, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT};
        created = MemSurface::Create(*this, shape, NextId(ResourceKind::Surface), nullptr,
                                     SurfaceRole::Plain);
        // MemSurface::Create answers with a null pointer, not an HRESULT, so the error for the log
        // and HandOut is set here.
        if (created == nullptr) hr = D3DERR_OUTOFVIDEOMEMORY;
    }
    LogLine line("CreateDepthStencilSurface");
    line.Object(created)
        .Num(width)
        .Num(height)
        .Format(format)
        .Num(multiSample)
        .Num(quality)
        .Int(discard)
        .Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::Surface, surface);
}

// Shares its numbers with CreateDepthStencilSurface: after a depth surface numbered 1, the first
// plain surface is 2.
HRESULT RecordingDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                     D3DFORMAT format, D3DPOOL pool,
                                                     IDirect3DSurface9** surface, void*) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateOffscreenPlainSurface);
    if (SUCCEEDED(hr)) hr = ResourceRules_PlainSurface(facts_, width, height, format, pool);
    MemSurface* created = nullptr;
    if (SUCCEEDED(hr)) {
        const SurfaceShape shape = {format, width, height, 0, pool};
        created = MemSurface::Create(*this, shape, NextId(ResourceKind::Surface), nullptr,
                                     SurfaceRole::Plain);
        if (created == nullptr) hr = D3DERR_OUTOFVIDEOMEMORY;
    }
    LogLine line("CreateOffscreenPlainSurface");
    line.Object(created).Num(width).Num(height).Format(format).Num(pool).Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::Surface, surface);
}

HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateVertexDeclaration);
    if (SUCCEEDED(hr)) hr = ResourceRules_Declaration(caps_, HardwareProcessing(), elements);
    const uint32_t count = Declaration_Count(elements);
    MemVertexDeclaration* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemVertexDeclaration::Create(*this, NextId(ResourceKind::VertexDeclaration), elements,
                                          &created);
    LogLine line("CreateVertexDeclaration");
    line.Object(created != nullptr ? &created->Tag() : nullptr);
    // Stops one short of the count to leave out the end marker; i + 1 < count also holds up for a
    // count of zero, where count - 1 would wrap. With a count of 3, elements 0 and 1 are logged,
    // for instance 0:12:2:0:3:0 for a three-float normal at byte 12.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        line.Word(std::to_string(e.Stream) + ':' + std::to_string(e.Offset) + ':' +
                  std::to_string(e.Type) + ':' + std::to_string(e.Method) + ':' +
                  std::to_string(e.Usage) + ':' + std::to_string(e.UsageIndex));
    }
    line.Result(hr);
    Log(line);
    return HandOut(hr, created, ResourceKind::VertexDeclaration, declaration);
}

// The program follows its create line, one indented line per instruction.
void RecordingDevice::LogProgram(const std::vector<uint32_t>& tokens) {
    std::string text;
    if (!ShaderTokens_Disassemble(tokens.data(), tokens.size(), &text))
        text = "<unreadable program>\n";
    // Each newline ends one log line, and text after the last newline would be dropped, which is
    // why the placeholder above ends with one.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        rig_.log.Append("  " + text.substr(start, end - start));
}

// The token count and the listing come from the created shader, because function arrives without a
// length. A failed call logs 0 tokens and no program.
HRESULT RecordingDevice::CreateVertexShader(const uint32_t* function,
                                            IDirect3DVertexShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreateVertexShader);
    if (SUCCEEDED(hr)) hr = ResourceRules_VertexShader(caps_, HardwareProcessing());
    MemVertexShader* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemVertexShader::Create(*this, NextId(ResourceKind::VertexShader), function, &created);
    LogLine line("CreateVertexShader");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(created != nullptr ? static_cast<uint32_t>(created->Tokens().size()) : 0)
        .Result(hr);
    Log(line);
    if (created != nullptr) LogProgram(created->Tokens());
    return HandOut(hr, created, ResourceKind::VertexShader, shader);
}

HRESULT RecordingDevice::CreatePixelShader(const uint32_t* function,
                                           IDirect3DPixelShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    HRESULT hr = rig_.script.Take(ScriptedCall::CreatePixelShader);
    if (SUCCEEDED(hr)) hr = ResourceRules_PixelShader(caps_);
    MemPixelShader* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemPixelShader::Create(*this, NextId(ResourceKind::PixelShader), function, &created);
    LogLine line("CreatePixelShader");
    line.Object(created != nullptr ? &created->Tag() : nullptr)
        .Num(created != nullptr ? static_cast<uint32_t>(created->Tokens().size()) : 0)
        .Result(hr);
    Log(line);
    if (created != nullptr) LogProgram(created->Tokens());
    return HandOut(hr, created, ResourceKind::PixelShader, shader);
}

}  // namespace d3d9
