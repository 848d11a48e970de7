#pragma once
// 2D toolkit tests: the engine on the scripted driver with memory-backed
// surfaces, the file layer rooted at a temporary tree, the toolkit open on
// a 64 x 64 camera with a view window of 1 x 1, and immediate 3D recorded by stub pipelines
// installed in place of the driver's.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/2d/kit.h"
#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/render_pipe.h"
#include "tests/support/file_fixture.h"

struct RwByteStream;
struct RwTex;

namespace test {

struct DrawCall {
    std::vector<RwInstantVertex> vertices;  // as transformed
    uint32_t flags;
    RwXformMatrix matrix;
    int32_t type;
    std::vector<uint16_t> indices;
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Render states set through the driver block, in order.
    static std::vector<std::pair<RwRenderState, uintptr_t>>& States();
    static std::vector<DrawCall>& Draws();

    // A camera whose frame buffer is width x height, on a frame of its own.
    static RwCamera* MakeCamera(int32_t width, int32_t height, float viewX, float viewY);
    static void DestroyCamera(RwCamera* camera);
    // A named texture on a memory surface, in no set.
    static RwTex* MakeTexture(const char* name, int32_t width, int32_t height,
                              uint32_t filterAddressing);

    RwCamera* camera = nullptr;
    TempTree tree;  // the file layer's root

private:
    RwRenderPipe* transformPipe = nullptr;
    RwRenderPipe* renderPipe = nullptr;
};

// Runs the read over a memory stream of the first n bytes; what it answered.
bool ReadBytes(const std::vector<uint8_t>& bytes, size_t n,
               const std::function<bool(RwByteStream*)>& read);
// The lengths short of the whole below which the read still succeeded.
std::vector<size_t> AcceptedCuts(const std::vector<uint8_t>& bytes,
                                 const std::function<bool(RwByteStream*)>& read);

}  // namespace test
