// What a test sets up for the recording backend: the caps profile, the adapters with
// their modes, answers of the Check* calls, queued results of chosen calls, the outcome
// of ValidateDevice, whether presents can wait for the retrace, the window client size
// and the texture memory reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "platform/d3d9/caps_profiles.h"
#include "platform/d3d9/d3d9.h"

namespace d3d9 {

// Calls whose results a test can queue.
enum class ScriptedCall : uint8_t {
    TestCooperativeLevel,
    Reset,
    Present,  // of the device and of additional swap chains
    CreateDevice,
    CreateTexture,
    CreateCubeTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateDepthStencilSurface,
    CreateOffscreenPlainSurface,
    CreateAdditionalSwapChain,
    CreateVertexDeclaration,
    CreateVertexShader,
    CreatePixelShader,
    LockBuffer,  // Lock of vertex and index buffers
    Count,
};

struct RecordingAdapter {
    D3DADAPTER_IDENTIFIER9 identifier;
    bool capsAvailable;  // GetDeviceCaps fails on this adapter when false
    D3DDISPLAYMODE desktop;
    std::vector<D3DDISPLAYMODE> modes;
};

struct ValidateOutcome {
    HRESULT result;
    uint32_t passes;
};

// Client size of a window; false when the window has none.
using ClientSizeQuery = bool (*)(HWND window, uint32_t* width, uint32_t* height);

class RecordingScript {
public:
    RecordingScript() { Reset(CapsProfileId::hw_vs2); }

    // Back to the profile's defaults: one adapter with the profile's display format,
    // desktop 1024 x 768, nothing answered or queued by the test.
    void Reset(CapsProfileId id);

    // Answers that replace the profile's.
    void SetCheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer, HRESULT result);
    void SetCheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format,
                              HRESULT result);
    void SetCheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth, HRESULT result);
    // `result` answers the next `times` calls of `call` (after those queued before).
    void Queue(ScriptedCall call, HRESULT result, uint32_t times = 1);

    // For the backend.
    HRESULT CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const;
    HRESULT CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format) const;
    HRESULT CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const;
    // The next queued result of `call`, D3D_OK when none is queued.
    HRESULT Take(ScriptedCall call);
    // The client size of `window` from the query, else the default size.
    void ClientSize(HWND window, uint32_t* width, uint32_t* height) const;

    bool failCreate = false;  // Direct3DCreate9 answers null
    CapsProfile profile;
    std::vector<RecordingAdapter> adapters;
    uint32_t availableTextureMem = 256u << 20;
    ValidateOutcome validate = {D3D_OK, 1};
    bool retraceWait = false;  // presents can wait for the retrace (none by default, as Xvfb)
    ClientSizeQuery clientSizeQuery = nullptr;
    uint32_t defaultClientWidth = 640;
    uint32_t defaultClientHeight = 480;

private:
    using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
    std::map<Key, HRESULT> deviceTypeAnswers_;
    std::map<Key, HRESULT> formatAnswers_;
    std::map<Key, HRESULT> depthMatchAnswers_;
    std::array<std::deque<HRESULT>, static_cast<size_t>(ScriptedCall::Count)> queues_;
};

}  // namespace d3d9
