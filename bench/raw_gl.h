#pragma once
// A minimal OpenGL program in the engine's context: the vertices and index
// lists of a set of geometries, each drawn at its drawables' world matrices
// into a framebuffer of its own with one lit, coloured shader. It saves and
// restores every binding and switch it touches, so the engine's device
// never sees a changed context.

#include <cstdint>
#include <vector>

struct RpClump;
struct RwCamera;

namespace bench {

class RawGl {
public:
    // The first drawable of each clump, seen from the camera.
    RawGl(const std::vector<RpClump*>& clumps, const RwCamera* camera, int32_t width,
          int32_t height);
    ~RawGl();
    RawGl(const RawGl&) = delete;
    RawGl& operator=(const RawGl&) = delete;

    bool Made() const { return program_ != 0; }
    // Clears, draws everything and waits for the renderer to finish.
    void Draw();
    // Pixels that are not the clear colour in the last frame.
    uint32_t CoveredPixels() const;

private:
    struct Item {
        uint32_t vertexArray;
        uint32_t buffers[2];
        float world[16];
        std::vector<uint32_t> meshFirst;  // byte offset of each mesh's indices
        std::vector<int32_t> meshCount;
        std::vector<float> meshColour;  // rgb per mesh
    };
    std::vector<Item> items_;
    float viewProjection_[16] = {};
    int32_t width_, height_;
    uint32_t program_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t renderbuffers_[2] = {};
    int32_t matrixSlot_ = -1, worldSlot_ = -1, colourSlot_ = -1;
};

}  // namespace bench
