#pragma once
// The engine started for one benchmark: the Direct3D 9 driver on the chosen
// device backend with a window of its own size, and the world, collision and
// random-number plug-ins attached. One session lives at a time.

#include <cstdint>

#include "platform/win32/fake_window.h"

namespace bench {

enum class Device { recording, gl };

class EngineSession {
public:
    // attach registers what the benchmark needs besides, before the engine opens.
    EngineSession(Device device, int32_t width = 640, int32_t height = 480,
                  bool (*attach)() = nullptr);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool Started() const { return started_; }

private:
    win32::FakeWindow window_;
    bool initialised_ = false;
    bool started_ = false;
};

}  // namespace bench
