// The recording and the OpenGL device pinned together: the recording adapter is given
// the OpenGL adapter's facts (caps, formats, modes, desktop), then every case makes the
// same calls on a fresh device of each backend and both must give the interface's answer.
#include <functional>
#include <vector>

#include "platform/d3d9/gl/gl_caps.h"
#include "tests/platform/d3d9/gl/gl_fixture.h"
#include "tests/support/recording_backend.h"

namespace gl_test {
namespace {

enum class Backend { Recording, OpenGl };

// The members follow the order that kQuadFvf describes, a transformed position and then the
// diffuse colour, and the size of the struct is used as the vertex stride.
struct Quad {
    float x, y, z, rhw;
    uint32_t color;
};
constexpr uint32_t kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
const Quad kTriangle[3] = {
    {0, 0, 0.5f, 1, 0xFFFFFFFF}, {8, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 8, 0.5f, 1, 0xFFFFFFFF}};

// What a case works with. `other` is a recording device of its own: what it makes
// belongs to another device. Whatever a case makes is released after it.
struct Bench {
    // The object is shared by all the cases of a run, while the device is made anew for each case.
    IDirect3D9* d3d;
    IDirect3DDevice9* device;
    IDirect3DDevice9* other;
    // The runner releases these newest first, so a surface goes before the texture it was taken
    // from.
    std::vector<IUnknown*> made;

    // Null passes through without being recorded, so the result of a refused creation can be
    // handed in directly. The argument is returned to allow use within an expression.
    template <class T>
    T* Keep(T* object) {
        if (object != nullptr) made.push_back(object);
        return object;
    }
    // A refused creation gives null, which the cases turn into an answer. The default pool is the
    // one GetRenderTargetData needs for its destination.
    IDirect3DSurface9* Plain(uint32_t size, D3DFORMAT format, D3DPOOL pool = D3DPOOL_SYSTEMMEM) {
        IDirect3DSurface9* surface = nullptr;
        device->CreateOffscreenPlainSurface(size, size, format, pool, &surface, nullptr);
        return Keep(surface);
    }
    // Gives the only level of a 16 x 16 texture, or null if the texture is refused. Texture and
    // level each carry a reference of their own, and both are kept.
    IDirect3DSurface9* Level(D3DFORMAT format, D3DPOOL pool, uint32_t usage = 0) {
        IDirect3DTexture9* texture = nullptr;
        IDirect3DSurface9* level = nullptr;
        if (device->CreateTexture(16, 16, 1, usage, format, pool, &texture, nullptr) == D3D_OK)
            Keep(texture)->GetSurfaceLevel(0, &level);
        return Keep(level);
    }
    IDirect3DSurface9* Back(IDirect3DDevice9* of) {
        IDirect3DSurface9* back = nullptr;
        // The getter adds a reference, so the back buffer is kept like an object the case made.
        of->GetRenderTarget(0, &back);
        return Keep(back);
    }
    IDirect3DSurface9* Depth(IDirect3DDevice9* of, D3DFORMAT format) {
        IDirect3DSurface9* depth = nullptr;
        // The size matches the back buffers, so a case that sets this surface is judged on its
        // format or its device and not on its size.
        of->CreateDepthStencilSurface(kSize, kSize, format, D3DMULTISAMPLE_NONE, 0, 0, &depth,
                                      nullptr);
        return Keep(depth);
    }
    HRESULT Texture(uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format,
                    D3DPOOL pool) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT hr =
            device->CreateTexture(width, height, 1, usage, format, pool, &texture, nullptr);
        // Kept even where the case expects a refusal, so a backend that accepts the call fails on
        // its answer alone and leaves no object behind.
        Keep(texture);
        return hr;
    }
    HRESULT Cube(uint32_t edge) {
        IDirect3DCubeTexture9* cube = nullptr;
        const HRESULT hr =
            device->CreateCubeTexture(edge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr);
        Keep(cube);
        return hr;
    }
    // The target is 64 pixels wide: a viewport at 56 with width 8 ends exactly at its edge, while
    // one at 60 would end at 68.
    HRESULT Viewport(uint32_t x, uint32_t width, uint32_t height, float minZ, float maxZ) {
        const D3DVIEWPORT9 viewport = {x, 0, width, height, minZ, maxZ};
        return device->SetViewport(&viewport);
    }
    // The parameters are taken by value because CreateDevice may write to them, which must not
    // reach the caller's copy.
    HRESULT CreateDevice(D3DPRESENT_PARAMETERS params, uint32_t behavior) {
        IDirect3DDevice9* created = nullptr;
        const HRESULT hr =
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, behavior, &params, &created);
        Keep(created);
        return hr;
    }
    // A listed full-screen mode, its refresh rate off by `off`.
    D3DPRESENT_PARAMETERS FullScreen(uint32_t off) {
        D3DDISPLAYMODE mode{};
        // The first listed mode supplies a size and rate known to the adapter, so an `off` of 0
        // describes a listed mode and an `off` of 1 changes only the rate.
        d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode);
        D3DPRESENT_PARAMETERS params = WindowedParams(mode.Width, mode.Height);
        params.Windowed = 0;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.FullScreen_RefreshRateInHz = mode.RefreshRate + off;
        return params;
    }
    // The call inside a scene.
    HRESULT InScene(const std::function<HRESULT()>& call) {
        device->BeginScene();
        // The answer of the call is what counts. The scene is closed even after a refusal, and the
        // result of EndScene is dropped.
        const HRESULT hr = call();
        device->EndScene();
        return hr;
    }
    HRESULT DrawTriangle() {
        // The vertex format is left to the caller, so the same draw serves the cases with and
        // without one.
        return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTriangle, sizeof(Quad));
    }
};

// The call is a plain function pointer, so the case lambdas capture nothing and reach everything
// through the bench. The expected value is compared exactly, not just as success or failure.
struct Case {
    const char* name;
    HRESULT expected;
    HRESULT (*call)(Bench&);
};

constexpr uint32_t kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr HRESULT kBad = D3DERR_INVALIDCALL;
constexpr HRESULT kOk = D3D_OK;
// A getter read back another value than the case expected.
constexpr HRESULT kMismatch = D3DERR_NOTFOUND;
// The platform numbers no render state 0 and no transform state 1.
constexpr D3DRENDERSTATETYPE kNoRenderState{0};
constexpr D3DTRANSFORMSTATETYPE kNoTransformState{1};

// Each entry runs on a device of its own, so states set by one case need not be undone for the
// next. Most refusals change one thing in an otherwise valid call, so that the answer can be
// traced to a single rule.
const Case kCases[] = {
    // Creation and presentation.
    {"full-screen refresh rate not listed", kBad,
     [](Bench& b) { return b.CreateDevice(b.FullScreen(1), kHardware); }},
    {"full-screen size not listed", kBad,
     [](Bench& b) {
         D3DPRESENT_PARAMETERS params = b.FullScreen(0);
         // Only the width departs from a listed mode; height, format and refresh rate stay valid.
         params.BackBufferWidth = 123;
         return b.CreateDevice(params, kHardware);
     }},
    {"pure device with software processing", kBad,
     [](Bench& b) {
         // A pure device is defined only together with hardware vertex processing.
         return b.CreateDevice(WindowedParams(),
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
     }},
    {"two vertex processing flags", kBad,
     [](Bench& b) {
         // Software, hardware and mixed processing exclude one another, and exactly one of them
         // must be given.
         return b.CreateDevice(WindowedParams(), kHardware | D3DCREATE_MIXED_VERTEXPROCESSING);
     }},
    {"depth format the back buffer cannot have", kBad,
     [](Bench& b) {
         D3DPRESENT_PARAMETERS params = WindowedParams();
         // A colour format takes the place of the depth format, while the back buffer keeps the
         // settings that work in the other cases.
         params.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
         return b.CreateDevice(params, kHardware);
     }},
    {"adapter format with alpha", kBad,
     [](Bench& b) {
         // The first format is that of the display, which has no alpha. The second, for the
         // texture itself, is one that other cases create successfully, so the refusal has to come
         // from the first.
         return b.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                         D3DFMT_A8R8G8B8);
     }},
    {"depth match on an adapter format with alpha", kBad,
     [](Bench& b) {
         // D24S8 with an A8R8G8B8 back buffer is the pair every test device here is made with,
         // which leaves the display format as the reason.
         return b.d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8,
                                              D3DFMT_D24S8);
     }},
    {"caps of an adapter past the last", kBad,
     [](Bench& b) {
         D3DCAPS9 caps;
         // Adapters are numbered from 0, so 1 is the first number past a single adapter.
         return b.d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps);
     }},
    {"swap chain with an unknown swap effect", kBad,
     [](Bench& b) {
         D3DPRESENT_PARAMETERS params = WindowedParams();
         // The swap effects of Direct3D 9 start at 1, so 0 names none of them.
         params.SwapEffect = 0;
         IDirect3DSwapChain9* chain = nullptr;
         return b.device->CreateAdditionalSwapChain(&params, &chain);
     }},
    // Viewports.
    {"viewport of no width", kBad, [](Bench& b) { return b.Viewport(0, 0, 8, 0, 1); }},
    {"viewport of no height", kBad, [](Bench& b) { return b.Viewport(0, 8, 0, 0, 1); }},
    {"viewport past the target", kBad, [](Bench& b) { return b.Viewport(60, 8, 8, 0, 1); }},
    {"viewport depths out of order", kBad, [](Bench& b) { return b.Viewport(0, 8, 8, 1, 0); }},
    {"viewport inside the target", kOk, [](Bench& b) { return b.Viewport(56, 8, 8, 0, 1); }},
    // Textures and surfaces.
    {"texture of no width", kBad,
     [](Bench& b) { return b.Texture(0, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED); }},
    {"texture wider than the caps", kBad,
     [](Bench& b) { return b.Texture(8192, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED); }},
    {"texture not a power of two", kOk,
     [](Bench& b) { return b.Texture(100, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED); }},
    {"palettised texture", kBad,
     [](Bench& b) { return b.Texture(4, 4, 0, D3DFMT_P8, D3DPOOL_MANAGED); }},
    {"managed render target", kBad,
     [](Bench& b) {
         // Render targets have to live in the default pool. The same usage and format are accepted
         // there by the stretch and fill cases further down.
         return b.Texture(4, 4, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
     }},
    {"cube edge not a power of two", kBad, [](Bench& b) { return b.Cube(60); }},
    {"cube edge a power of two", kOk, [](Bench& b) { return b.Cube(64); }},
    {"multisampled depth surface", kBad,
     [](Bench& b) {
         IDirect3DSurface9* depth = nullptr;
         // Two samples are requested in a format that is otherwise valid for depth.
         return b.device->CreateDepthStencilSurface(
             8, 8, D3DFMT_D24S8, static_cast<D3DMULTISAMPLE_TYPE>(2), 0, 0, &depth, nullptr);
     }},
    {"depth surface in a colour format", kBad,
     [](Bench& b) { return b.Depth(b.device, D3DFMT_A8R8G8B8) ? kOk : kBad; }},
    {"managed plain surface", kBad,
     [](Bench& b) { return b.Plain(8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) ? kOk : kBad; }},
    {"plain surface in a depth format", kBad,
     [](Bench& b) { return b.Plain(8, D3DFMT_D16) ? kOk : kBad; }},
    {"vertex buffer in no pool", kBad,
     [](Bench& b) {
         IDirect3DVertexBuffer9* buffer = nullptr;
         // Direct3D 9 numbers its pools from 0 to 3, so this value names none.
         return b.device->CreateVertexBuffer(64, 0, 0, static_cast<D3DPOOL>(7), &buffer, nullptr);
     }},
    // States and constants.
    {"transform of no state", kBad,
     [](Bench& b) {
         const D3DMATRIX matrix{};
         // A valid matrix is passed, so the number of the state is the only thing to refuse.
         return b.device->SetTransform(kNoTransformState, &matrix);
     }},
    {"transform without matrix", kBad,
     [](Bench& b) { return b.device->SetTransform(D3DTS_WORLD, nullptr); }},
    {"light of no type", kBad,
     [](Bench& b) {
         // A zeroed light has type 0, while the light types of Direct3D start at 1.
         const D3DLIGHT9 light{};
         return b.device->SetLight(0, &light);
     }},
    {"more lights on than the caps allow", kBad,
     [](Bench& b) {
         D3DCAPS9 caps{};
         b.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
         // The limit is on lights that are on at once. With a cap of 8, lights 0 to 7 are accepted
         // and light 8 would be the ninth.
         for (uint32_t i = 0; i < caps.MaxActiveLights; ++i) b.device->LightEnable(i, 1);
         return b.device->LightEnable(caps.MaxActiveLights, 1);
     }},
    {"a light on again and one off that was never on", kOk,
     [](Bench& b) {
         // Turning on a light that is already on must succeed, and so must turning off number 70,
         // which was never touched. The first failure is returned, so either step can fail the
         // case.
         b.device->LightEnable(3, 1);
         const HRESULT again = b.device->LightEnable(3, 1);
         return FAILED(again) ? again : b.device->LightEnable(70, 0);
     }},
    {"render state 0", kBad, [](Bench& b) { return b.device->SetRenderState(kNoRenderState, 0); }},
    {"stage past the last", kBad,
     [](Bench& b) { return b.device->SetTextureStageState(8, D3DTSS_COLOROP, 1); }},
    // Getters: a value read back answers D3D_OK only when it is the one expected.
    {"render states read back their defaults and what was set", kOk,
     [](Bench& b) {
         uint32_t blend = 0, source = 0, after = 0;
         b.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
         // The default is read before anything is set. `source` starts at 0, which is not
         // D3DBLEND_ONE, so a getter that writes nothing shows up as a mismatch.
         b.device->GetRenderState(D3DRS_SRCBLEND, &source);
         b.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         const HRESULT hr = b.device->GetRenderState(D3DRS_SRCBLEND, &after);
         return SUCCEEDED(hr) && blend == 0 && source == D3DBLEND_ONE && after == D3DBLEND_SRCALPHA
                    ? hr
                    : kMismatch;
     }},
    {"stage states read back their defaults and what was set", kOk,
     [](Bench& b) {
         uint32_t op0 = 0, op1 = 0, after = 0;
         // Two stages are read because their defaults differ: the first one modulates and the
         // later ones are disabled.
         b.device->GetTextureStageState(0, D3DTSS_COLOROP, &op0);
         b.device->GetTextureStageState(1, D3DTSS_COLOROP, &op1);
         b.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         const HRESULT hr = b.device->GetTextureStageState(0, D3DTSS_COLOROP, &after);
         return SUCCEEDED(hr) && op0 == D3DTOP_MODULATE && op1 == D3DTOP_DISABLE &&
                        after == D3DTOP_SELECTARG1
                    ? hr
                    : kMismatch;
     }},
    {"render state 0 read", kBad,
     [](Bench& b) {
         uint32_t value = 0;
         return b.device->GetRenderState(kNoRenderState, &value);
     }},
    {"stage state past the last read", kBad,
     [](Bench& b) {
         uint32_t value = 0;
         // Stages are numbered 0 to 7. The value is ignored, since the case is about the answer
         // only.
         return b.device->GetTextureStageState(8, D3DTSS_COLOROP, &value);
     }},
    {"viewport reads back what was set", kOk,
     [](Bench& b) {
         D3DVIEWPORT9 viewport{};
         b.Viewport(56, 8, 8, 0, 1);
         const HRESULT hr = b.device->GetViewport(&viewport);
         // The call's own answer is passed on only if the values match, so a failing getter and a
         // wrong value both miss the expected D3D_OK.
         return SUCCEEDED(hr) && viewport.X == 56 && viewport.Width == 8 ? hr : kMismatch;
     }},
    {"device caps and Direct3D object are the adapter's", kOk,
     [](Bench& b) {
         D3DCAPS9 caps{}, adapter{};
         IDirect3D9* d3d = nullptr;
         b.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapter);
         HRESULT hr = b.device->GetDeviceCaps(&caps);
         // This runs only if the caps were read, so the first failure is the one kept in `hr`.
         if (SUCCEEDED(hr)) hr = b.device->GetDirect3D(&d3d);
         const bool same = d3d == b.d3d && caps.MaxTextureWidth == adapter.MaxTextureWidth &&
                           caps.TextureCaps == adapter.TextureCaps;
         // GetDirect3D adds a reference. Without this release the count would not reach zero when
         // the fixture lets go of the object.
         if (d3d) d3d->Release();
         return SUCCEEDED(hr) && same ? hr : kMismatch;
     }},
    {"sampler past the last", kBad,
     [](Bench& b) { return b.device->SetSamplerState(16, D3DSAMP_MINFILTER, 1); }},
    {"stream past the last", kBad,
     [](Bench& b) { return b.device->SetStreamSource(16, nullptr, 0, 0); }},
    {"stream offset the caps allow", kOk,
     [](Bench& b) { return b.device->SetStreamSource(0, nullptr, 16, 0); }},
    {"vertex constants past the caps", kBad,
     [](Bench& b) {
         // Forty floats are ten registers of four, enough for registers 250 to 259, so the data is
         // complete and only the range is at fault.
         const float values[40] = {};
         return b.device->SetVertexShaderConstantF(250, values, 10);
     }},
    {"pixel constants past the caps", kBad,
     [](Bench& b) {
         // Eight floats fill two registers, 7 and 8; the start is in order and the end runs over.
         const float values[8] = {};
         return b.device->SetPixelShaderConstantF(7, values, 2);
     }},
    // Scenes and draws.
    {"second BeginScene", kBad,
     [](Bench& b) { return b.InScene([&] { return b.device->BeginScene(); }); }},
    {"EndScene outside a scene", kBad, [](Bench& b) { return b.device->EndScene(); }},
    {"draw outside a scene", kBad,
     [](Bench& b) {
         // The format is set so that the missing scene is the only reason to refuse the draw.
         b.device->SetFVF(kQuadFvf);
         return b.DrawTriangle();
     }},
    {"draw without a vertex format", kBad,
     [](Bench& b) { return b.InScene([&] { return b.DrawTriangle(); }); }},
    {"draw from user memory", kOk,
     [](Bench& b) {
         // The accepted counterpart of the two cases before it: a vertex format is set and a scene
         // is open.
         b.device->SetFVF(kQuadFvf);
         return b.InScene([&] { return b.DrawTriangle(); });
     }},
    {"draw without a stream", kBad,
     [](Bench& b) {
         b.device->SetFVF(kQuadFvf);
         // User memory is not involved here, so the draw needs a bound stream, and a fresh device
         // has none.
         return b.InScene([&] { return b.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); });
     }},
    {"draw past the end of the stream", kBad,
     [](Bench& b) {
         IDirect3DVertexBuffer9* buffer = nullptr;
         // The buffer holds exactly three vertices, enough for one triangle; the draw below asks
         // for two, which need six.
         b.device->CreateVertexBuffer(sizeof kTriangle, 0, kQuadFvf, D3DPOOL_MANAGED, &buffer,
                                      nullptr);
         b.Keep(buffer);
         b.device->SetFVF(kQuadFvf);
         b.device->SetStreamSource(0, buffer, 0, sizeof(Quad));
         const HRESULT hr =
             b.InScene([&] { return b.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); });
         // The answer is saved first and the stream then unbound, so the buffer is no longer in
         // use by the device when the runner releases it.
         b.device->SetStreamSource(0, nullptr, 0, 0);
         return hr;
     }},
    {"indexed draw without indices", kBad,
     [](Bench& b) {
         b.device->SetFVF(kQuadFvf);
         return b.InScene(
             [&] { return b.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1); });
     }},
    {"indices from user memory in a colour format", kBad,
     [](Bench& b) {
         const uint16_t indices[3] = {0, 1, 2};
         b.device->SetFVF(kQuadFvf);
         return b.InScene([&] {
             // R5G6B5 has 16 bits like the indices passed, so the refusal must come from the kind
             // of format and not from its size.
             return b.device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices,
                                                     D3DFMT_R5G6B5, kTriangle, sizeof(Quad));
         });
     }},
    // Targets.
    {"no first render target", kBad,
     [](Bench& b) { return b.device->SetRenderTarget(0, nullptr); }},
    {"render target past the last", kBad,
     [](Bench& b) { return b.device->SetRenderTarget(4, nullptr); }},
    {"render target past the caps", kBad,
     [](Bench& b) {
         D3DCAPS9 caps{};
         b.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
         // Targets are numbered from 0, so the count itself is the first number past the caps.
         // Null is a normal way to unbind a target other than the first, which leaves the number
         // as the fault.
         return b.device->SetRenderTarget(caps.NumSimultaneousRTs, nullptr);
     }},
    {"render target that is a plain texture", kBad,
     [](Bench& b) {
         // The pool is the right one; what the texture lacks is the render target usage.
         return b.device->SetRenderTarget(0, b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
     }},
    {"render target of another device", kBad,
     [](Bench& b) { return b.device->SetRenderTarget(0, b.Back(b.other)); }},
    {"depth surface of another device", kBad,
     [](Bench& b) { return b.device->SetDepthStencilSurface(b.Depth(b.other, D3DFMT_D24S8)); }},
    {"depth surface that is a colour surface", kBad,
     [](Bench& b) { return b.device->SetDepthStencilSurface(b.Back(b.device)); }},
    {"clear with an unknown flag", kBad,
     [](Bench& b) { return b.device->Clear(0, nullptr, 0x10, 0, 1.0f, 0); }},
    {"clear of stencil bits the depth surface lacks", kBad,
     [](Bench& b) {
         // D16 has no stencil bits. It replaces the D24S8 surface the device was created with, on
         // which a stencil clear would be valid.
         b.device->SetDepthStencilSurface(b.Depth(b.device, D3DFMT_D16));
         return b.device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
     }},
    {"stretch with an anisotropic filter", kBad,
     [](Bench& b) {
         // Both surfaces suit a stretch, as the accepted case below shows, so the filter decides:
         // StretchRect takes only point and linear filtering, or none.
         return b.device->StretchRect(
             b.Back(b.device), nullptr,
             b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET), nullptr,
             D3DTEXF_ANISOTROPIC);
     }},
    {"stretch into system memory", kBad,
     [](Bench& b) {
         // The destination comes from Plain's default pool, system memory, whereas StretchRect
         // works between surfaces in the default pool.
         return b.device->StretchRect(b.Back(b.device), nullptr, b.Plain(kSize, D3DFMT_A8R8G8B8),
                                      nullptr, D3DTEXF_POINT);
     }},
    {"stretch into a render-target texture", kOk,
     [](Bench& b) {
         // The area is the whole of the 16 x 16 level and a corner of the 64 x 64 back buffer, so
         // nothing is scaled.
         const RECT area = {0, 0, 16, 16};
         return b.device->StretchRect(
             b.Back(b.device), &area,
             b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET), &area,
             D3DTEXF_LINEAR);
     }},
    {"read-back of another size", kBad,
     [](Bench& b) {
         // The copy is 16 pixels wide against 64 in the target, and read-backs do not scale.
         return b.device->GetRenderTargetData(b.Back(b.device), b.Plain(16, D3DFMT_A8R8G8B8));
     }},
    {"read-back in another format", kBad,
     [](Bench& b) {
         // X8R8G8B8 has the same pixel size as the back buffer's format, but a read-back does no
         // conversion and needs the very same format.
         return b.device->GetRenderTargetData(b.Back(b.device), b.Plain(kSize, D3DFMT_X8R8G8B8));
     }},
    {"read-back into system memory", kOk,
     [](Bench& b) {
         // Size, format and pool all match here, the same combination that the fixture's Read
         // depends on.
         return b.device->GetRenderTargetData(b.Back(b.device), b.Plain(kSize, D3DFMT_A8R8G8B8));
     }},
    {"copy from another device", kBad,
     [](Bench& b) {
         return b.device->UpdateSurface(b.Back(b.other), nullptr,
                                        b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), nullptr);
     }},
    {"fill of a managed surface", kBad,
     [](Bench& b) {
         return b.device->ColorFill(b.Level(D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), nullptr, 0);
     }},
    {"fill of a compressed surface", kBad,
     [](Bench& b) {
         return b.device->ColorFill(b.Level(D3DFMT_DXT1, D3DPOOL_DEFAULT), nullptr, 0);
     }},
    {"fill past the surface", kBad,
     [](Bench& b) {
         // The rectangle begins inside the 16 x 16 level and ends at 24, so a check of the top
         // left corner alone would not be enough.
         const RECT past = {8, 8, 24, 24};
         return b.device->ColorFill(
             b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET), &past, 0);
     }},
    {"fill of a render-target texture", kOk,
     [](Bench& b) {
         // A null rectangle stands for the whole surface.
         return b.device->ColorFill(
             b.Level(D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET), nullptr, 0);
     }},
};

// Runs the table once for each backend. The second recording device exists in both runs, so cases
// that need a foreign object work in either.
class BackendsAgree : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The OpenGL object is needed in both runs: as the subject in one, and as the source of
        // the adapter's facts in the other.
        IDirect3D9* gl = CreateDirect3D();
        ASSERT_NE(gl, nullptr);
        // This comes before Direct3DCreate9, so that the object made next is a recording one even
        // when OpenGL is being tested.
        test::RecordingBackend_Use();
        otherDirect3D_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = WindowedParams();
        ASSERT_EQ(
            otherDirect3D_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &params, &other_),
            D3D_OK);
        if (GetParam() == Backend::OpenGl) {
            // The reference passes to the fixture here, and TearDown releases it.
            d3d_ = gl;
            return;
        }
        // The facts are copied before the object under test is created. After that the OpenGL
        // object has served its purpose and is released.
        MirrorFacts(gl);
        gl->Release();
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
    }

    void TearDown() override {
        // The device is released before the object that made it. The null checks cover a SetUp
        // that stopped half way.
        if (other_ != nullptr) other_->Release();
        if (otherDirect3D_ != nullptr) otherDirect3D_->Release();
        if (d3d_ != nullptr) {
            // A count other than zero means that a case, or a device it made, still holds the
            // object.
            EXPECT_EQ(d3d_->Release(), 0u);
        }
    }

    // The recording adapter takes the OpenGL adapter's caps, formats, modes and desktop.
    static void MirrorFacts(IDirect3D9* gl) {
        RecordingAdapter& adapter = Recording().script.adapters[0];
        gl->GetAdapterDisplayMode(0, &adapter.desktop);
        // The profile is derived from the desktop's format, so the display mode has to be read
        // first.
        Recording().script.profile = GlCaps_Profile(adapter.desktop.Format);
        // The scripted modes are dropped so that only those of the OpenGL adapter remain.
        adapter.modes.clear();
        for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
            D3DDISPLAYMODE mode{};
            // Enumeration has no count here; it stops at the first index the adapter refuses. The
            // X8R8G8B8 modes come first in the list, followed by the R5G6B5 ones.
            for (uint32_t i = 0; gl->EnumAdapterModes(0, format, i, &mode) == D3D_OK; ++i)
                adapter.modes.push_back(mode);
        }
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3D9* otherDirect3D_ = nullptr;
    IDirect3DDevice9* other_ = nullptr;
};

// The backends are never compared directly. Each run holds its backend to the same expected
// answers, so the two agree when both runs pass.
TEST_P(BackendsAgree, EveryRuleAnswersAlike) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        D3DPRESENT_PARAMETERS params = WindowedParams();
        // The device is left null and is filled in by the creation below, with default parameters
        // for each case.
        Bench bench{d3d_, nullptr, other_, {}};
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &params, &bench.device),
                  D3D_OK);
        // A wrong answer is recorded without leaving the loop, so the clean-up still runs and the
        // remaining cases are tried. A device that cannot be created ends the test instead, since
        // no case can run without one.
        EXPECT_EQ(c.call(bench), c.expected);
        for (auto it = bench.made.rbegin(); it != bench.made.rend(); ++it) (*it)->Release();
        // Checked for each case, so a leaked reference is reported under the name of the case that
        // caused it.
        EXPECT_EQ(bench.device->Release(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendsAgree,
                         ::testing::Values(Backend::Recording, Backend::OpenGl),
                         [](const ::testing::TestParamInfo<Backend>& param) {
                             // The name becomes the last part of the test's full name, so one
                             // backend can be picked with a filter instead of by its number.
                             return param.param == Backend::OpenGl ? "OpenGl" : "Recording";
                         });

}  // namespace
}  // namespace gl_test
