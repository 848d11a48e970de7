/*
 * Gives tests a running engine, a temporary file tree and helpers that build bitmaps and read
 * their bytes back. Set-up starts the engine before it adds surfaces and files, and tear-down
 * closes the file manager before it stops the engine. Bitmaps therefore have to be destroyed
 * before the base tear-down runs, which the derived reader fixture does from a list.
 */
#pragma once
// Image tests: the engine started on the scripted driver with memory-backed
// surfaces, and the file layer rooted at a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/bitmap_module.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "tests/support/file_fixture.h"
#include "tests/support/memory_surfaces.h"
#include "tests/support/scripted_driver.h"

namespace test {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        RwImage_InstallModules();
        ASSERT_TRUE(StartEngine());
        memory = &MemorySurfaces::Install();
        ASSERT_TRUE(MountTree(tree));
    }
    void TearDown() override {
        RwFileSys_CloseManager();
        StopEngine();
    }

    // The pending fault's code, emptying the slot.
    static uint32_t TakeFault() {
        RwFault fault;
        return RwFault_Take(&fault)->code;
    }

    static int32_t LiveBitmaps() {
        int32_t count = 0;
        // The callback has no captures, so it converts to a plain function pointer; the counter
        // travels through the data argument instead.
        RwBlockPool_ForEachUsed(
            &RwBitmap_Module()->bitmapPool,
            [](void*, void* data) { ++*static_cast<int32_t*>(data); }, &count);
        return count;
    }

    // A bitmap with pixels; palettised ones get a grey ramp with alpha 255.
    static RwBitmap* MakeBitmap(int32_t width, int32_t height, int32_t depth) {
        RwBitmap* bitmap = RwBitmap_Create(width, height, depth);
        if (!bitmap || !RwBitmap_AllocPixels(bitmap)) return nullptr;
        // 1 << depth gives 16 entries at depth 4 and 256 at depth 8. The pixels are left as
        // allocated.
        if (bitmap->palette)
            for (int i = 0; i < (1 << depth); ++i)
                SetEntry(bitmap, i, uint8_t(i), uint8_t(i), uint8_t(i), 255);
        return bitmap;
    }

    static void SetEntry(RwBitmap* bitmap, int index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* entry = bitmap->palette + 4 * index;
        entry[0] = r;
        entry[1] = g;
        entry[2] = b;
        entry[3] = a;
    }

    // Rows are stride bytes apart, and a 4-bit pixel takes a whole byte, like an 8-bit one. With
    // stride 8, pixel (2, 1) of an 8-bit bitmap is byte 10; with stride 12, pixel (1, 1) of a
    // 32-bit one is byte 16.
    static uint8_t* Pixel(const RwBitmap* bitmap, int32_t x, int32_t y) {
        return bitmap->pixels + size_t(y) * bitmap->stride +
               size_t(x) * (bitmap->depth == 32 ? 4 : 1);
    }

    // For 32-bit bitmaps: at the palettised depths the four writes would spill into neighbouring
    // pixels.
    static void SetPixel(RwBitmap* bitmap, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a) {
        uint8_t* pixel = Pixel(bitmap, x, y);
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = a;
    }

    static std::vector<uint8_t> Rgba(const RwBitmap* bitmap, int32_t x, int32_t y) {
        const uint8_t* pixel = Pixel(bitmap, x, y);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    static std::vector<uint8_t> Entry(const RwBitmap* bitmap, int index) {
        const uint8_t* entry = bitmap->palette + 4 * index;
        return {entry[0], entry[1], entry[2], entry[3]};
    }

    std::string HostPath(const std::string& relative) const { return tree.path(relative).string(); }

    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        tree.write(relative, std::string(bytes.begin(), bytes.end()));
    }

    TempTree tree;
    MemorySurfaces* memory = nullptr;
};

// Reader tests keep what they read until the test ends.
class ReaderTest : public ImageTest {
protected:
    // Passes null through, so a test can wrap a reader call and still check for failure. The test
    // must not destroy a kept bitmap itself, as tear-down does that.
    RwBitmap* Keep(RwBitmap* bitmap) {
        if (bitmap) bitmaps.push_back(bitmap);
        return bitmap;
    }
    void TearDown() override {
        for (RwBitmap* bitmap : bitmaps) RwBitmap_Destroy(bitmap);
        ImageTest::TearDown();
    }
    std::vector<RwBitmap*> bitmaps;
};

}  // namespace test
