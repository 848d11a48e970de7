// The recording backend as tests see it: the script they set before the driver opens
// the device, the log of what the driver did, and the count of live objects (0 again
// once everything created has been released).
#pragma once

#include <cstdint>

#include "platform/d3d9/caps_profiles.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording/recording_log.h"
#include "platform/d3d9/recording/recording_script.h"

namespace d3d9 {

struct RecordingRig {
    RecordingScript script;
    RecordingLog log;
    uint32_t liveObjects = 0;  // Direct3D objects, devices and resources alive now

    // A fresh script for the profile and an empty log; live objects are not touched.
    void Reset(CapsProfileId profile = CapsProfileId::hw_vs2) {
        script.Reset(profile);
        log.Clear();
    }
};

RecordingRig& Recording();

// The recording backend's Direct3D object, or null when the script says it fails.
IDirect3D9* Recording_CreateDirect3D();

}  // namespace d3d9
