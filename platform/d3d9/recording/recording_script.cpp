/*
 * Keeps what a test has set up and answers the recording backend from it. Reset builds a full
 * starting state from a caps profile; the setters then add overrides to three maps, and Queue adds
 * results to one queue per call. The Check* queries look in the maps first and fall back to the
 * profile, so an override stays until replaced or reset, while a Take uses up one queued result.
 */
#include "platform/d3d9/recording/recording_script.h"

#include <cstring>

namespace d3d9 {

namespace {

std::vector<D3DDISPLAYMODE> DefaultModes(D3DFORMAT display) {
    // 800 x 600 twice, so that mode lists have a duplicate to fold.
    std::vector<D3DDISPLAYMODE> modes;
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        // A 565 display lists its four 565 modes only; any other display gets both formats, 565
        // first, eight modes in all.
        if (display == D3DFMT_R5G6B5 && format != D3DFMT_R5G6B5) continue;
        for (D3DDISPLAYMODE mode :
             {D3DDISPLAYMODE{640, 480, 60, 0}, D3DDISPLAYMODE{800, 600, 60, 0},
              D3DDISPLAYMODE{800, 600, 75, 0}, D3DDISPLAYMODE{1024, 768, 60, 0}}) {
            mode.Format = format;
            modes.push_back(mode);
        }
    }
    return modes;
}

RecordingAdapter DefaultAdapter(D3DFORMAT display) {
    RecordingAdapter adapter{};
    // `adapter{}` zeroed the buffer and the copy stops one short of its size, so the text stays
    // terminated whatever its length.
    std::strncpy(adapter.identifier.Description, "Recording adapter",
                 sizeof adapter.identifier.Description - 1);
    adapter.identifier.VendorId = 0x1234;
    adapter.identifier.DeviceId = 0x0001;
    adapter.capsAvailable = true;
    adapter.desktop = {1024, 768, 60, display};
    adapter.modes = DefaultModes(display);
    return adapter;
}

// `otherwise` is worked out by the caller before the lookup, so the profile is asked even when an
// override wins.
template <class Map>
HRESULT Answer(const Map& answers, const typename Map::key_type& key, HRESULT otherwise) {
    const auto found = answers.find(key);
    return found != answers.end() ? found->second : otherwise;
}

}  // namespace

void RecordingScript::Reset(CapsProfileId id) {
    failCreate = false;
    profile = CapsProfile_Make(id);
    // Needs the new profile in place: its display format decides the desktop and the mode list.
    adapters = {DefaultAdapter(profile.displayFormat)};
    availableTextureMem = 256u << 20;
    validate = {D3D_OK, 1};
    retraceWait = false;
    clientSizeQuery = nullptr;
    defaultClientWidth = 640;
    defaultClientHeight = 480;
    deviceTypeAnswers_.clear();
    formatAnswers_.clear();
    depthMatchAnswers_.clear();
    for (std::deque<HRESULT>& queue : queues_) queue.clear();
}

void RecordingScript::SetCheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer, HRESULT result) {
    // A pair fills two of the key's three slots; the 0 in the third must match the one in the
    // query, or the lookup misses.
    deviceTypeAnswers_[{display, backBuffer, 0}] = result;
}

void RecordingScript::SetCheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format,
                                           HRESULT result) {
    formatAnswers_[{usage, type, format}] = result;
}

void RecordingScript::SetCheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth, HRESULT result) {
    depthMatchAnswers_[{target, depth, 0}] = result;
}

void RecordingScript::Queue(ScriptedCall call, HRESULT result, uint32_t times) {
    if (call >= ScriptedCall::Count) return;
    // Appending keeps the order of setup: two failures queued, then one D3D_OK, come out of Take
    // in that order. `times` of 0 adds nothing.
    queues_[static_cast<size_t>(call)].insert(queues_[static_cast<size_t>(call)].end(), times,
                                              result);
}

HRESULT RecordingScript::CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const {
    return Answer(deviceTypeAnswers_, {display, backBuffer, 0},
                  CapsProfile_CheckDeviceType(profile, display, backBuffer));
}

HRESULT RecordingScript::CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type,
                                           D3DFORMAT format) const {
    return Answer(formatAnswers_, {usage, type, format},
                  CapsProfile_CheckDeviceFormat(profile, usage, type, format));
}

HRESULT RecordingScript::CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const {
    return Answer(depthMatchAnswers_, {target, depth, 0},
                  CapsProfile_CheckDepthStencilMatch(profile, target, depth));
}

HRESULT RecordingScript::Take(ScriptedCall call) {
    if (call >= ScriptedCall::Count) return D3D_OK;
    std::deque<HRESULT>& queue = queues_[static_cast<size_t>(call)];
    if (queue.empty()) return D3D_OK;
    const HRESULT result = queue.front();
    queue.pop_front();
    return result;
}

void RecordingScript::ClientSize(HWND window, uint32_t* width, uint32_t* height) const {
    // A query that returns false may have written to the outputs already; both are then
    // overwritten with the defaults.
    if (clientSizeQuery != nullptr && clientSizeQuery(window, width, height)) return;
    *width = defaultClientWidth;
    *height = defaultClientHeight;
}

}  // namespace d3d9
