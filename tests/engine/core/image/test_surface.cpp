/*
 * Exercises surface creation, locking, sub-surfaces, the context stack and colour packing against
 * a scripted driver that logs the calls it gets. The usual pattern is to note the length of the
 * log, act, then look at the entries from that index on, which shows both what reached the driver
 * and what was settled without it. Tests that need a refusal or a particular result replace one
 * driver entry first. Surfaces are destroyed and contexts popped by the test itself, since the
 * context stack outlives a single call.
 */
#include "engine/core/image/surface.h"

#include "engine/core/colour.h"

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

class SurfaceTest : public ImageTest {
protected:
    ScriptedDriver& driver() { return ScriptedDriver::Get(); }
    // Keeps the order of the log but drops entries marked as requests, so a test can compare an
    // exact sequence of standard calls.
    std::vector<int32_t> SlotsSince(size_t start) const {
        std::vector<int32_t> slots;
        for (size_t i = start; i < ScriptedDriver::Get().calls.size(); ++i)
            if (!ScriptedDriver::Get().calls[i].request)
                slots.push_back(ScriptedDriver::Get().calls[i].code);
        return slots;
    }
};

TEST_F(SurfaceTest, CreateHandsTheFlagsToTheDriverAndDestroyReleasesIt) {
    const size_t start = driver().calls.size();
    RwSurface* surface = RwSurface_Create(8, 4, 0, 0x8504);
    ASSERT_TRUE(surface);
    // A surface that is not a sub-surface is its own parent.
    EXPECT_EQ(surface->parent, surface);
    EXPECT_EQ(driver().calls[start].c, 0x8504);
    EXPECT_EQ(surface->type, RW_SURFACE_TEXTURE);
    // The format is the flags shifted down by eight: 0x8504 gives 0x85, while the low byte 0x04
    // decides the type.
    EXPECT_EQ(surface->format, 0x85);
    EXPECT_EQ(surface->width, 8);
    EXPECT_EQ(RwSurface_Destroy(surface), 1);
    EXPECT_EQ(SlotsSince(start),
              (std::vector<int32_t>{RW_STD_CREATE_SURFACE, RW_STD_DESTROY_SURFACE}));
    EXPECT_TRUE(memory->surfaces.empty());
}

TEST_F(SurfaceTest, RefusedCreateLeavesNoRecord) {
    driver().standardOverrides[RW_STD_CREATE_SURFACE] = [](void*, void*, int32_t) { return 0; };
    EXPECT_FALSE(RwSurface_Create(8, 8, 0, 4));
}

TEST_F(SurfaceTest, LockPassesLevelAndModeAndShowsTheLevel) {
    RwSurface* surface = RwSurface_Create(64, 32, 0, 0x8504);
    // The count follows the longer side down to one pixel: 64, 32, 16, 8, 4, 2, 1 makes seven.
    ASSERT_EQ(RwSurface_GetLevelCount(surface), 7);
    const size_t start = driver().calls.size();
    uint8_t* pixels = RwSurface_Lock(surface, 2, RW_SURFACE_LOCK_READ);
    ASSERT_TRUE(pixels);
    // Level and mode share one argument, the level above the low byte: level 2 contributes 512.
    EXPECT_EQ(driver().calls[start].c, 2 * 256 + RW_SURFACE_LOCK_READ);
    // While locked, the surface's own size fields describe the level: 64 >> 2 is 16 and 32 >> 2 is
    // 8. Unlocking has to put the full size back.
    EXPECT_EQ(surface->width, 16);
    EXPECT_EQ(surface->height, 8);
    EXPECT_FALSE(RwSurface_Lock(surface, 0, RW_SURFACE_LOCK_READ));  // already locked
    RwSurface_Unlock(surface);
    EXPECT_EQ(surface->width, 64);
    EXPECT_EQ(surface->pixels, nullptr);
    RwSurface_Destroy(surface);
}

TEST_F(SurfaceTest, LevelCountWithoutMipmapsIsOneWithoutAskingTheDriver) {
    RwSurface* surface = RwSurface_Create(64, 64, 0, 4);
    const size_t start = driver().calls.size();
    EXPECT_EQ(RwSurface_GetLevelCount(surface), 1);
    EXPECT_EQ(driver().calls.size(), start);
    // With the mipmap bit set the driver has to be asked, and its failure comes back as -1, which
    // can't be mistaken for a count.
    surface->format |= RW_SURFACE_FORMAT_MIPMAP;
    driver().standardOverrides[RW_STD_MIP_COUNT] = [](void*, void*, int32_t) { return 0; };
    EXPECT_EQ(RwSurface_GetLevelCount(surface), -1);
    RwSurface_Destroy(surface);
}

TEST_F(SurfaceTest, UnlockingThePaletteClearsItsLockBits) {
    RwSurface* surface = RwSurface_Create(4, 4, 0, 0x2604);
    ASSERT_TRUE(RwSurface_LockPalette(surface, RW_SURFACE_LOCK_WRITE));
    // The mask covers two bits; a write lock sets both, and the unlock must clear both.
    EXPECT_EQ(surface->privateFlags & 0x18, 0x18);
    RwSurface_UnlockPalette(surface);
    EXPECT_EQ(surface->privateFlags & 0x18, 0);
    RwSurface_Destroy(surface);
}

TEST_F(SurfaceTest, SubSurfacesOfSubSurfacesAddOffsetsAndShareTheTopParent) {
    RwSurface* top = RwSurface_Create(64, 64, 0, 4);
    RwSurface* middle = RwSurface_Create(0, 0, 0, 0x80 | 4);
    RwSurface* inner = RwSurface_Create(0, 0, 0, 0x80 | 4);
    const RwRect outerRect{10, 20, 30, 30};
    const RwRect innerRect{1, 2, 5, 6};
    ASSERT_EQ(RwSurface_MakeSubSurface(middle, top, &outerRect), middle);
    ASSERT_EQ(RwSurface_MakeSubSurface(inner, middle, &innerRect), inner);
    EXPECT_EQ(inner->parent, top);
    // Offsets are relative to top, not middle: 10 + 1 is 11 and 20 + 2 is 22.
    EXPECT_EQ(inner->x, 11);
    EXPECT_EQ(inner->y, 22);
    EXPECT_EQ(inner->width, 5);
    EXPECT_EQ(inner->height, 6);

    // A copy from before the refused call, to show that the call left the size alone.
    const RwSurface before = *top;
    const size_t start = driver().calls.size();
    EXPECT_FALSE(RwSurface_MakeSubSurface(top, middle, &innerRect));  // top has its own pixels
    EXPECT_EQ(driver().calls.size(), start);
    EXPECT_EQ(top->width, before.width);
    EXPECT_EQ(top->parent, top);
    RwSurface_Destroy(inner);
    RwSurface_Destroy(middle);
    RwSurface_Destroy(top);
}

TEST_F(SurfaceTest, ContextStackPushesPopsAndRefusesWhatDoesNotFit) {
    RwSurface* nullSurface = RwSurface_GetContext();
    ASSERT_TRUE(nullSurface);
    EXPECT_EQ(nullSurface->width, 0);
    EXPECT_EQ(nullSurface->flags, RW_SURFACE_DONT_ALLOCATE);

    RwSurface* surface = RwSurface_Create(4, 4, 0, 4);
    driver().standardResults[RW_STD_SET_CONTEXT] = 0;
    EXPECT_FALSE(RwSurface_PushContext(surface));
    EXPECT_EQ(RwSurface_GetContext(), nullSurface);
    // Without this the pushes below would still be refused.
    driver().standardResults.erase(RW_STD_SET_CONTEXT);

    // The null surface occupies the bottom entry, so one push fewer than the stack's size fits.
    // The next one is refused before the driver is called.
    for (int i = 0; i < RW_SURFACE_CONTEXT_STACK - 1; ++i)
        ASSERT_EQ(RwSurface_PushContext(surface), surface);
    const size_t start = driver().calls.size();
    EXPECT_FALSE(RwSurface_PushContext(surface));
    EXPECT_EQ(driver().calls.size(), start);
    EXPECT_EQ(TakeFault(), RW_ERR_BAD_STATE);

    for (int i = 0; i < RW_SURFACE_CONTEXT_STACK - 1; ++i)
        ASSERT_EQ(RwSurface_PopContext(), surface);
    EXPECT_EQ(driver().calls.back().b, nullSurface);  // the driver is handed the null surface again
    EXPECT_EQ(RwSurface_GetContext(), nullSurface);
    // The bottom entry can't be popped, so there is still a context to return afterwards.
    EXPECT_FALSE(RwSurface_PopContext());
    EXPECT_EQ(RwSurface_GetContext(), nullSurface);
    RwSurface_Destroy(surface);
}

TEST_F(SurfaceTest, ClearNeedsAPushedContext) {
    EXPECT_EQ(RwSurface_Clear(0xFF00FF00u), 0);
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_NO_CONTEXT);

    RwSurface* surface = RwSurface_Create(4, 4, 0, 4);
    RwSurface_PushContext(surface);
    EXPECT_EQ(RwSurface_Clear(0x12345678u), 1);
    EXPECT_EQ(driver().calls.back().code, RW_STD_CLEAR);
    // The colour travels in the signed third argument and is cast back for the comparison.
    EXPECT_EQ(uint32_t(driver().calls.back().c), 0x12345678u);
    RwSurface_PopContext();
    RwSurface_Destroy(surface);
}

TEST_F(SurfaceTest, ColoursPackAndUnpackThroughTheDriver) {
    // Mixes the red byte with the format argument, so the result proves that both arrived: 0x7F <<
    // 16 | 0x500 is 0x7F0500.
    driver().standardOverrides[RW_STD_COLOUR_TO_PIXEL] = [](void* a, void* b, int32_t c) {
        const auto* rgba = static_cast<const uint8_t*>(b);
        *static_cast<uint32_t*>(a) = uint32_t(rgba[0]) << 16 | uint32_t(c);
        return 1;
    };
    const RwColour32 colour{0x7F, 1, 2, 3};
    EXPECT_EQ(RwSurface_PackColour(&colour, 0x500), 0x7F0500u);

    // Copies the pixel's bytes straight into the colour. On a little-endian machine 0x04030201 is
    // stored as 1, 2, 3, 4, hence red 1 and alpha 4.
    driver().standardOverrides[RW_STD_PIXEL_TO_COLOUR] = [](void* a, void* b, int32_t) {
        std::memcpy(a, b, 4);
        return 1;
    };
    RwColour32 out{};
    EXPECT_EQ(RwSurface_UnpackPixel(&out, 0x04030201u, 0x500), &out);
    EXPECT_EQ(out.red, 1);
    EXPECT_EQ(out.alpha, 4);
}

}  // namespace
}  // namespace test
