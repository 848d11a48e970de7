#pragma once
// The engine the scene writers need: one already started by the caller
// (with the scene and particle plug-ins attached) is used as it is; otherwise one is
// started on the recording device for the time of the writing and stopped
// again, leaving the caller's device choice and recording script as they
// were.

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording/recording_log.h"
#include "platform/d3d9/recording/recording_script.h"
#include "platform/win32/fake_window.h"

namespace mkdata {

class SceneEngine {
public:
    SceneEngine();
    ~SceneEngine();
    SceneEngine(const SceneEngine&) = delete;
    SceneEngine& operator=(const SceneEngine&) = delete;
    bool Started() const { return started_; }

private:
    win32::FakeWindow window_{64, 64};
    d3d9::Direct3DFactory callerFactory_ = nullptr;
    d3d9::RecordingScript callerScript_;
    d3d9::RecordingLog callerLog_;
    bool owned_ = false;
    bool initialised_ = false;
    bool started_ = false;
};

}  // namespace mkdata
