#pragma once
// The one way a test runs the device layer on the recording backend: Direct3DCreate9
// makes the recording object from here on, and the rig starts again with a fresh
// script for the profile and an empty log. Call it before each test opens a device.

#include "platform/d3d9/recording/recording.h"

namespace test {

inline d3d9::RecordingRig& RecordingBackend_Use(
    d3d9::CapsProfileId profile = d3d9::CapsProfileId::hw_vs2) {
    d3d9::Direct3DSetFactory(d3d9::Recording_CreateDirect3D);
    d3d9::Recording().Reset(profile);
    return d3d9::Recording();
}

}  // namespace test
