// Creation, reset, presentation and the resource host side of the OpenGL device.
#include "platform/d3d9/gl/gl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <new>

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/d3d9/presentation_rules.h"
#include "platform/win32/sdl_window.h"

namespace d3d9 {

namespace {

// What the device reports: GL does not tell, and the driver only compares it with a
// few megabytes.
constexpr uint32_t kTextureMemory = 256u << 20;
// 256 registers of four floats, 16 bytes each: 4096 bytes, the size of the vertexConstants_ array.
constexpr uint32_t kVertexConstantBytes = 256 * 16;

// Null also comes back for a window that isn't an SDL one. GlContext::Create takes null as a
// request for a hidden window, so such a device draws off-screen instead of failing.
SDL_Window* NativeWindow(HWND window) {
    if (window == nullptr) return nullptr;
    auto* sdl = dynamic_cast<win32::SdlWindow*>(static_cast<win32::Window*>(window));
    return sdl != nullptr ? sdl->Native() : nullptr;
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

}  // namespace

// The order matters: the context comes before any GL call, the surfaces before BindDefaults, which
// binds them, and the states before the first draw can read them. The caller's pointer is written
// only on success.
HRESULT GlDevice::Create(GlDirect3D& direct3d, HWND focusWindow, uint32_t behavior,
                         const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device) {
    const HWND window = params.hDeviceWindow != nullptr ? params.hDeviceWindow : focusWindow;
    std::unique_ptr<GlContext> context = GlContext::Create(NativeWindow(window));
    if (context == nullptr) return D3DERR_NOTAVAILABLE;
    GlDevice* created =
        new (std::nothrow) GlDevice(direct3d, focusWindow, behavior, params, std::move(context));
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    if (!created->StartGl() || !created->BuildSurfaces()) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    created->ApplyPresentation();
    created->ResetStates();
    created->BindDefaults();
    *device = created;
    return D3D_OK;
}

GlDevice::GlDevice(GlDirect3D& direct3d, HWND focusWindow, uint32_t behavior,
                   const D3DPRESENT_PARAMETERS& params, std::unique_ptr<GlContext> context)
    : direct3d_(direct3d),
      focusWindow_(focusWindow),
      hardwareProcessing_(PresentationRules_HardwareProcessing(behavior)),
      params_(params),
      caps_(*direct3d.Caps()),
      context_(std::move(context)),
      resources_(context_->HasS3tc()) {
    // Numbers start at 1 because 0 stands for no shader in vertexShader_, pixelShader_ and the
    // call to ForgetShader.
    nextIds_.fill(1);
    // Paired with the Drop at the end of the destructor, so the Direct3D object outlives the
    // device.
    direct3d_.Hold();
}

// The context is still there while this body runs, since members are destroyed after it. GL
// ignores the name 0 in these deletes, so a device whose StartGl stopped short can be destroyed
// too.
GlDevice::~GlDevice() {
    const GLuint framebuffers[] = {drawFramebuffer_, readFramebuffer_, copyFramebuffer_};
    glDeleteFramebuffers(3, framebuffers);
    const GLuint buffers[] = {constantBuffer_, userVertices_, userIndices_};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vertexArray_);
    direct3d_.Drop();  // may free the Direct3D object; its members are not touched again
}

void GlDevice::LastPublicReleased() { bindings_.DropAll(); }

bool GlDevice::StartGl() {
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenFramebuffers(1, &copyFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    // A core profile context has no usable default vertex array, so one is bound here before
    // attributes are set up or anything is drawn.
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &constantBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, constantBuffer_);
    // Reserves the full register file with undefined contents; ResetStates marks registers 0 to
    // 255 for upload, so the first draw fills it.
    glBufferData(GL_UNIFORM_BUFFER, kVertexConstantBytes, nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kGlVertexConstantBinding, constantBuffer_);
    glGenBuffers(1, &userVertices_);
    glGenBuffers(1, &userIndices_);
    samplers_.Create(context_->HasAnisotropy());
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Flat shading takes the first vertex's colours, as the device does; sprite
    // coordinates start at the device's top row, which is row 0 here.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glFrontFace(GL_CCW);
    // GL keeps an error until it is asked for, so this one check covers the calls above, and an
    // error left over from earlier would fail the device as well.
    return glGetError() == GL_NO_ERROR;
}

// Takes sizes and formats from params_, which must be settled before the call. It serves both
// creation and Reset, and false may leave the surfaces partly rebuilt.
bool GlDevice::BuildSurfaces() {
    const SurfaceShape back = {params_.BackBufferFormat, params_.BackBufferWidth,
                               params_.BackBufferHeight, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT};
    // On a reset the back buffer object is kept and resized in place, so its address stays the
    // same; the depth surface below is made anew.
    if (backBuffer_ == nullptr)
        backBuffer_.reset(MemSurface::Create(*this, back, 0, this, SurfaceRole::BackBuffer));
    else if (!backBuffer_->Resize(back.width, back.height, back.format))
        return false;
    if (backBuffer_ == nullptr || !resources_.AddSurface(*backBuffer_)) return false;
    autoDepth_.reset();
    // Having no automatic depth surface is a success; autoDepth_ then stays null and BindDefaults
    // binds null as the depth surface.
    if (!params_.EnableAutoDepthStencil) return true;
    const SurfaceShape depth = {params_.AutoDepthStencilFormat, back.width, back.height,
                                D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT};
    autoDepth_.reset(MemSurface::Create(*this, depth, 0, this, SurfaceRole::AutoDepth));
    return autoDepth_ != nullptr && resources_.AddSurface(*autoDepth_);
}

void GlDevice::BindDefaults() {
    bindings_.DropAll();
    // These are plain pointers resolved from earlier bindings. They are cleared along with the
    // bindings, or a later draw could follow one to a resource that has since been freed.
    textures_.fill(nullptr);
    streamBuffers_.fill(nullptr);
    indexBuffer_ = nullptr;
    vertexShader_ = pixelShader_ = 0;
    layoutValid_ = false;
    bindings_.SetRenderTarget(0, backBuffer_.get());
    bindings_.SetDepthStencil(autoDepth_.get());
    targetTexture_ = nullptr;
    // Covers the whole back buffer with the full depth range. It reads params_, so it has to
    // follow a reset's change of size.
    const D3DVIEWPORT9 all = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    SetViewport(&all);
    dirty_ = kDirtyAll;
}

HRESULT GlDevice::GetDirect3D(IDirect3D9** direct3d) { return direct3d_.HandOut(direct3d); }

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

void GlDevice::ResetStates() {
    // The defaults depend on whether the device has an automatic depth surface: Direct3D 9 starts
    // with depth testing on only when it does.
    states_.SetDefaults(params_.EnableAutoDepthStencil != 0);
    samplers_.SetAll(states_);
    raster_.Invalidate();
    const D3DMATRIX identity = Identity();
    world_ = view_ = projection_ = identity;
    for (uint32_t s = 0; s < kTextureStageCount; ++s)
        SetTransform(TextureTransformState(s), &identity);
    const D3DMATERIAL9 none{};
    SetMaterial(&none);
    lights_.clear();
    activeLights_.Clear();
    vertexConstants_.fill(0.0f);
    // Marks the whole register file for upload, since the zeros written above exist only in system
    // memory so far.
    constantsBegin_ = 0;
    constantsEnd_ = 256;
    for (auto& constant : uniforms_.pixelConstants)
        for (float& component : constant) component = 0.0f;
    // Recomputes the uniform values that follow from render states. It has to run after
    // SetDefaults, or they would be derived from the old states.
    for (uint32_t number = 0; number < kRenderStateCount; ++number) {
        const auto state = static_cast<D3DRENDERSTATETYPE>(number);
        if (GlState_RenderEffects(state) & kAffectsUniforms) RefreshUniforms(state);
    }
    for (size_t group = 0; group < kGlUniformGroupCount; ++group)
        uniforms_.Touch(static_cast<GlUniformGroup>(group));
    dirty_ = kDirtyAll;
}

void GlDevice::ApplyPresentation() {
    // Either wish is enough to wait: a wait asked for through SetRetraceWait holds even when the
    // parameters ask for immediate presentation.
    context_->SetSwapInterval(retraceWait_ ||
                              params_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    SDL_Window* window = context_->PresentWindow();
    if (window == nullptr) return;
    if (params_.Windowed) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_DisplayMode mode{};
    mode.w = static_cast<int>(params_.BackBufferWidth);
    mode.h = static_cast<int>(params_.BackBufferHeight);
    mode.refresh_rate = static_cast<int>(params_.FullScreen_RefreshRateInHz);
    SDL_DisplayMode closest{};
    // The mode is set before the switch to full screen so that the switch uses it. When SDL finds
    // no mode that fits, the window keeps the display mode it had.
    if (SDL_GetClosestDisplayMode(0, &mode, &closest) != nullptr)
        SDL_SetWindowDisplayMode(window, &closest);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

uint32_t GlDevice::GetAvailableTextureMem() { return kTextureMemory; }

bool GlDevice::SetRetraceWait(bool wait) {
    // Remembered as well as applied, so that ApplyPresentation finds it again after a reset.
    retraceWait_ = wait;
    return context_->SetSwapInterval(wait);
}

HRESULT GlDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params,
                                            IDirect3DSwapChain9** chain) {
    if (params == nullptr || chain == nullptr) return D3DERR_INVALIDCALL;
    *chain = nullptr;
    // The parameters are checked first, so a bad request gets its own error; a valid one is still
    // turned down.
    const HRESULT hr = PresentationRules_Resolve(*params, direct3d_, focusWindow_, false);
    // One window per device here: cameras shown in other windows are not offered.
    return FAILED(hr) ? hr : D3DERR_NOTAVAILABLE;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (params == nullptr) return D3DERR_INVALIDCALL;
    // Runs before anything is touched: if the parameters are refused, the device keeps its size,
    // bindings and states.
    HRESULT hr = PresentationRules_Resolve(*params, direct3d_, focusWindow_, true);
    if (FAILED(hr)) return hr;
    // Nothing is lost under GL: resources survive, the back buffer takes the new size
    // and every state goes back to its default, as on the platform.
    bindings_.DropAll();
    inScene_ = false;
    const D3DPRESENT_PARAMETERS previous = params_;
    params_ = *params;
    if (!BuildSurfaces()) {
        // Goes back to the old parameters and builds surfaces for them. The steps below still run,
        // so a reset that fails here also loses its bindings and states, and the caller gets the
        // error.
        params_ = previous;
        BuildSurfaces();
        hr = D3DERR_OUTOFVIDEOMEMORY;
    }
    ApplyPresentation();
    ResetStates();
    BindDefaults();
    return hr;
}

// The rectangles, window and region are ignored: the whole back buffer goes to the device's own
// window. When it has no GL image nothing is shown, yet the call succeeds.
HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    const GlImage back = resources_.ImageOf(*backBuffer_);
    if (back.owner != nullptr)
        context_->Present(back.owner->name, params_.BackBufferWidth, params_.BackBufferHeight);
    // Presenting binds other framebuffers for reading and drawing, so the next draw has to attach
    // its targets again.
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT GlDevice::BeginScene() { return DrawRules_BeginScene(&inScene_); }

HRESULT GlDevice::EndScene() { return DrawRules_EndScene(&inScene_); }

HRESULT GlDevice::BufferLocking(const ResourceTag& buffer, uint32_t offset, uint32_t size,
                                uint32_t flags) {
    // A read-only lock leaves the contents as they are, so only other locks report their range to
    // the GL side.
    if (!(flags & D3DLOCK_READONLY)) resources_.BufferWritten(buffer, offset, size);
    return D3D_OK;
}

void GlDevice::SurfaceLocking(const MemSurface& surface, const RECT*, uint32_t flags) {
    if (!(flags & D3DLOCK_READONLY)) resources_.SurfaceWritten(surface);
}

void GlDevice::ResourceFreed(const ResourceTag& resource) {
    resources_.Forget(resource);
    // GL may hand a freed texture's name out again.
    if (resource.kind == ResourceKind::Texture || resource.kind == ResourceKind::CubeTexture)
        boundTextures_.fill(0);
    // Shaders are numbered per kind, so vertex shader 3 and pixel shader 3 can exist together. The
    // freed number is therefore erased from its own map, and ForgetShader gets 0 for the other
    // kind: (3, 0) or (0, 3).
    if (resource.kind == ResourceKind::VertexShader || resource.kind == ResourceKind::PixelShader) {
        const bool vertex = resource.kind == ResourceKind::VertexShader;
        (vertex ? translated_ : translatedPixel_).erase(resource.id);
        programs_.ForgetShader(vertex ? resource.id : 0, vertex ? 0 : resource.id);
        // The current program may be one that was just forgotten, so the pointer is cleared and
        // the next draw chooses again.
        program_ = nullptr;
        dirty_ |= kDirtyProgram;
    }
}

}  // namespace d3d9
