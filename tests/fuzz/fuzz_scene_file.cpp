// Fuzz target: whole scene files (".rws"), loaded, walked and released.

#include "framework/scene/rws_file.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

void readSceneFile(const uint8_t* data, size_t size) {
    fuzz::WriteFile("input_&.rws", data, size);
    if (RWSfile* file = RWSfile::Load("input.rws", 0)) {
        file->FindLocator("door");
        file->Release();
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(scene_file) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readSceneFile);
}
