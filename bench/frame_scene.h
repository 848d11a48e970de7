#pragma once
// The scene the frame benchmarks draw: a small terrain world holding 500
// clumps of one drawable each (every second one with two materials) in a
// wall facing a camera that renders into its own rasters.

#include <cstdint>
#include <vector>

struct RpClump;
struct RpWorld;
struct RwCamera;

namespace bench {

class FrameScene {
public:
    FrameScene(int32_t width, int32_t height, int32_t drawables);
    ~FrameScene();
    FrameScene(const FrameScene&) = delete;
    FrameScene& operator=(const FrameScene&) = delete;

    bool Made() const { return camera_ != nullptr; }
    // One camera update: clear, the world with its drawables, end. True when every step succeeded.
    bool Draw();
    const std::vector<RpClump*>& Clumps() const { return clumps_; }
    RwCamera* Camera() const { return camera_; }

private:
    RpWorld* world_ = nullptr;
    RwCamera* camera_ = nullptr;
    std::vector<RpClump*> clumps_;
};

}  // namespace bench
