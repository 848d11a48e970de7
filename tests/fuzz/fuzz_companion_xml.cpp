// Fuzz target: companion XML files, applied to a scene of clumps with named
// frames, locators, a light and a camera.

#include "framework/scene/rws_file.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

void readCompanionXml(const uint8_t* data, size_t size) {
    static const bool written = [] {
        const std::vector<uint8_t> scene = fuzz::RoomScene(false);
        fuzz::WriteFile("room_&.rws", scene.data(), scene.size());
        return true;
    }();
    (void)written;
    fuzz::WriteFile("room.xml", data, size);
    if (RWSfile* file = RWSfile::Load("room.rws", 0)) file->Release();
}

}  // namespace

VELLORAN_FUZZ_TARGET(companion_xml) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readCompanionXml);
}
