// The render-state shadow, its deferred flush, the engine's render-state
// interface, stage bindings and the device material.

#include <type_traits>

#include "driver_fixture.h"
#include "engine/core/colour.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"
#include "golden_logs.h"

namespace d3d9_driver_test {
namespace {

// Engine codes the engine names no state for: none, the two between the fog's
// density and the cull mode, and the one past the last.
constexpr RwRenderState kNoEngineState{0};
constexpr RwRenderState kFirstGapState{RW_STATE_FOG_DENSITY + 1};
constexpr RwRenderState kSecondGapState{RW_STATE_CULL_MODE - 1};
constexpr RwRenderState kPastLastEngineState{RW_STATE_ALPHA_REF + 1};

// Device states past the last of each kind, and the largest number.
constexpr D3DRENDERSTATETYPE kPastLastRenderState{kRenderStateCount};
constexpr D3DRENDERSTATETYPE kLargestRenderState{UINT32_MAX};
constexpr D3DTEXTURESTAGESTATETYPE kPastLastStageState{kTextureStageStateCount};
constexpr D3DSAMPLERSTATETYPE kPastLastSamplerState{kSamplerStateCount};

// Whether `call` takes `State` where the state goes (after `Lead...`): a named
// state of its kind must pass, a number or a state of another kind must not.
template <auto call, typename State, typename... Lead>
constexpr bool kTakes = std::is_invocable_v<decltype(call), Lead..., State, uint32_t>;
template <auto call, typename State, typename... Lead>
constexpr bool kTakesOnly =
    kTakes<call, State, Lead...> && !kTakes<call, int, Lead...> && !kTakes<call, uint32_t, Lead...>;

using Device = IDirect3DDevice9*;
// The parameter after the device must be an enum type. An enum converts to an integer unasked but
// an integer does not convert to an enum, so a bare number in the state's place fails to compile.
static_assert(kTakesOnly<&IDirect3DDevice9::SetRenderState, D3DRENDERSTATETYPE, Device>);
static_assert(kTakesOnly<&IDirect3DDevice9::SetTextureStageState, D3DTEXTURESTAGESTATETYPE, Device,
                         uint32_t>);
static_assert(
    kTakesOnly<&IDirect3DDevice9::SetSamplerState, D3DSAMPLERSTATETYPE, Device, uint32_t>);
// Stage and sampler states are separate enums whose numbers overlap (1 is both the colour
// operation and the U addressing), so a mixed-up call has to be stopped by type.
static_assert(
    !kTakes<&IDirect3DDevice9::SetSamplerState, D3DTEXTURESTAGESTATETYPE, Device, uint32_t>);
static_assert(kTakesOnly<&RwDxStates_SetRender, D3DRENDERSTATETYPE>);
static_assert(kTakesOnly<&RwDxStates_SetStage, D3DTEXTURESTAGESTATETYPE, uint32_t>);
static_assert(!kTakes<&RwDxStates_SetStage, D3DSAMPLERSTATETYPE, uint32_t>);
static_assert(kTakesOnly<&RwDxStates_SetSampler, D3DSAMPLERSTATETYPE, uint32_t>);
// The last argument here is a matrix pointer, not a 32-bit value, so kTakes cannot express this
// check and it is spelt out.
static_assert(std::is_invocable_v<decltype(&RwDxDevice_SetTransform), D3DTRANSFORMSTATETYPE,
                                  const D3DMATRIX*> &&
              !std::is_invocable_v<decltype(&RwDxDevice_SetTransform), int, const D3DMATRIX*>);

// The engine's state entries and the driver's slots for them take a named
// engine state and nothing else; asked by call, so an added overload that
// takes a number fails here too.
template <typename State>
constexpr bool kSetsEngineState = requires(State s) {
    RwDxStates_SetEngineState(s, nullptr);
};
template <typename State>
constexpr bool kGetsEngineState = requires(State s) {
    RwDxStates_GetEngineState(s, nullptr);
};
template <typename State>
constexpr bool kDriverSets = requires(State s, RwRenderStateSetFn set) {
    set(s, nullptr);
};
template <typename State>
constexpr bool kDriverGets = requires(State s, RwRenderStateGetFn get) {
    get(s, nullptr);
};
// True when all four ways in refuse the type. Nothing is called: a requires-expression only asks
// whether the call would compile, so the null pointers are never used.
template <typename State>
constexpr bool kTakenByNone = !kSetsEngineState<State> && !kGetsEngineState<State> &&
                              !kDriverSets<State> && !kDriverGets<State>;
static_assert(kSetsEngineState<RwRenderState> && kGetsEngineState<RwRenderState> &&
              kDriverSets<RwRenderState> && kDriverGets<RwRenderState>);
// Device render states are refused too, because the engine numbers its states differently: its
// cull mode is not the device's 22.
static_assert(kTakenByNone<int> && kTakenByNone<uint32_t> && kTakenByNone<D3DRENDERSTATETYPE>);

// Engine states are set through a void pointer that carries an integer in its own bits, not the
// address of one. Fog density is the exception in these tests: it is passed as the address of a
// float.
void* Value(uintptr_t value) { return reinterpret_cast<void*>(value); }

int SetState(RwRenderState code, uintptr_t value) {
    return RwDxStates_SetEngineState(code, Value(value));
}

uint32_t GetState(RwRenderState code) {
    // A getter that answered 1 without writing anything would show up as 0xDEAD in the caller's
    // comparison. The getter writes through this pointer, so the helper suits 32-bit states; the
    // raster state is read into a pointer variable instead.
    uint32_t value = 0xDEADu;
    EXPECT_EQ(RwDxStates_GetEngineState(code, &value), 1) << "code " << code;
    return value;
}

// Returns everything logged since the last ClearLog, not just what the flush sent. Sampler states
// and texture bindings go out at once, so their lines come before the flushed ones whatever the
// order of the calls.
std::string FlushedLog() {
    RwDxStates_Flush();
    return Recording().log.Text();
}

class RenderStateTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The tests below compare whole logs, so they rely on Start() leaving the log empty.
        // Start(false) keeps the calls made while starting, for tests that look at those.
        ASSERT_TRUE(Start());
    }

    // Textures and rasters go before the base class takes the driver down.
    // FogEnableWithoutFogCapsStaysOff also calls this by hand; it has made neither by then, so
    // both loops are empty each time.
    void TearDown() override {
        for (RwTex* texture : textures) RwTex_Release(texture);
        for (RwSurface* raster : rasters) RwSurface_Destroy(raster);
        DriverTest::TearDown();
    }

    // The fixture keeps the raster and destroys it in TearDown, so a test must not destroy it
    // itself. The format bits decide what the tests see: 0x500 gives alpha, 0x600 none, and 0x2500
    // a palette.
    RwSurface* Raster(uint32_t format) {
        RwSurface* raster = RwSurface_Create(16, 16, 0, RW_SURFACE_TEXTURE | format);
        EXPECT_NE(raster, nullptr);
        rasters.push_back(raster);
        return raster;
    }

    // The low byte of filterAddressing is the engine's filter and the next two hex digits are the
    // addressing modes, so 0x3304 is filter 4 with clamp (3) both ways. The raster is not added to
    // rasters; only the texture is released at the end.
    RwTex* Texture(uint32_t format, uint32_t filterAddressing) {
        RwTex* texture = RwTex_Create(RwSurface_Create(16, 16, 0, RW_SURFACE_TEXTURE | format));
        texture->filterAddressing = filterAddressing;
        textures.push_back(texture);
        return texture;
    }

    std::vector<RwSurface*> rasters;
    std::vector<RwTex*> textures;
};

// Both second values are the ones the device already has from the start. The flush compares each
// queued state with what was last sent, so a state that was queued and then put back costs no
// device call.
TEST_F(RenderStateTest, StateSetAndSetBackBeforeADrawSendsNothing) {
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_CW);
    RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    EXPECT_EQ(FlushedLog(), "");
}

TEST_F(RenderStateTest, FlushSendsEachQueuedStateOnceInQueueOrderWithItsLastValue) {
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
    RwDxStates_SetRender(D3DRS_LIGHTING, 1);
    // Setting a queued state again changes its value but not its place: cull mode (22) still goes
    // out before lighting (137), with the last value 3 instead of the first value 1.
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_CCW);
    RwDxStates_SetStage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    uint32_t value = 0;
    RwDxStates_GetRender(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, D3DCULL_CCW);  // the shadow, before any flush
    EXPECT_EQ(FlushedLog(),
              "SetRenderState 22 3\nSetRenderState 137 1\nSetTextureStageState 1 1 4\n");
    // The first flush emptied the queue, so a second one with no changes in between has nothing to
    // send.
    ClearLog();
    EXPECT_EQ(FlushedLog(), "");
}

// Log is read without a flush because sampler states bypass the queue. The single line is sampler
// 2, U addressing (1), clamp (3); the repeat and the V value equal to the present one are dropped.
TEST_F(RenderStateTest, SamplerStatesGoAtOnceWhenTheyDiffer) {
    RwDxStates_SetSampler(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    RwDxStates_SetSampler(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    RwDxStates_SetSampler(2, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);  // what init sent
    EXPECT_EQ(Log(), "SetSamplerState 2 1 3\n");
}

// Putting back what was read must never send the shadow's untracked mark:
// a state not set since the reset reads as the device's default.
TEST_F(RenderStateTest, StatesNotSetSinceTheResetReadAsTheDevicesDefaults) {
    const struct {
        uint32_t stage;
        D3DTEXTURESTAGESTATETYPE type;
        uint32_t value;
    } stages[] = {{0, D3DTSS_TEXCOORDINDEX, 0},
                  {1, D3DTSS_TEXCOORDINDEX, 1},
                  {1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
                  {2, D3DTSS_COLORARG1, D3DTA_TEXTURE}};
    for (const auto& c : stages) {
        uint32_t value = 77;
        RwDxStates_GetStage(c.stage, c.type, &value);
        EXPECT_EQ(value, c.value) << "stage " << c.stage << " type " << c.type;
        // Moving to 5 and back to the value read is the save-and-restore a caller would do. If the
        // read returned the shadow's mark instead of the default, this would queue the mark for
        // the device.
        RwDxStates_SetStage(c.stage, c.type, 5);
        RwDxStates_SetStage(c.stage, c.type, value);
    }
    // The texture factor is only read, not set: its real default is 0xFFFFFFFF, the same text the
    // log is searched for below, and sending it would make that search fail for the wrong reason.
    uint32_t factor = 0;
    RwDxStates_GetRender(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(factor, 0xFFFFFFFFu);
    const std::string log = FlushedLog();
    EXPECT_EQ(log.find("0xFFFFFFFF"), std::string::npos) << log;
    // Putting 0 back is still sent, unlike in the set-back test above, because nothing had been
    // sent for this state since the reset and there is no known device value for it to match.
    EXPECT_NE(log.find("SetTextureStageState 0 11 0\n"), std::string::npos) << log;
}

TEST_F(RenderStateTest, NumbersOutOfRangeAreIgnored) {
    RwDxStates_SetRender(kPastLastRenderState, 1);
    // The largest number would pass a bounds check made on a signed value, where it reads as -1,
    // so it is tried as well as the first number past the end.
    RwDxStates_SetRender(kLargestRenderState, 1);
    RwDxStates_SetStage(8, D3DTSS_COLOROP, 1);
    RwDxStates_SetStage(0, kPastLastStageState, 1);
    RwDxStates_SetSampler(8, D3DSAMP_ADDRESSU, 3);
    RwDxStates_SetSampler(0, kPastLastSamplerState, 3);
    // Stages run from 0 to 7, so 8 is the first bad one. Getters given a bad number leave the
    // caller's variable as it was, hence 77 afterwards.
    uint32_t value = 77;
    RwDxStates_GetRender(kPastLastRenderState, &value);
    RwDxStates_GetStage(8, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(RwDxStates_SetStageRaster(nullptr, 8), 0);
    EXPECT_EQ(RwDxStates_SetStageTexture(nullptr, 8), 0);
    EXPECT_EQ(RwDxStates_GetStageRaster(8), nullptr);
    EXPECT_EQ(SetState(RW_STATE_TEXTURE_FILTER, 7), 0);
    EXPECT_EQ(SetState(RW_STATE_FOG_TYPE, 4), 0);
    EXPECT_EQ(SetState(kPastLastEngineState, 1), 0);
    EXPECT_EQ(SetState(kNoEngineState, 1), 0);
    EXPECT_EQ(FlushedLog(), "");
}

// On the device, turning Z off (state 7) also stops depth writes. With writes still wanted, the
// driver therefore leaves Z on and sets the comparison (state 23) to always, 8, so every pixel
// passes and its depth is still written.
TEST_F(RenderStateTest, DepthTestOffWithDepthWriteOnKeepsZEnable) {
    EXPECT_EQ(SetState(RW_STATE_DEPTH_TEST, 0), 1);
    EXPECT_EQ(FlushedLog(), "SetRenderState 23 8\n");
    ClearLog();
    RwDxStates_Restore();
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 7 1"));
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 23 8"));
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 14 1"));

    ClearLog();
    // With test and write both off nothing needs the depth buffer, so Z itself goes off. The
    // comparison is left at always, which is why turning the test back on sends both Z on and
    // less-or-equal (4).
    SetState(RW_STATE_DEPTH_WRITE, 0);
    EXPECT_EQ(FlushedLog(), "SetRenderState 7 0\nSetRenderState 14 0\n");
    ClearLog();
    SetState(RW_STATE_DEPTH_TEST, 1);
    EXPECT_EQ(FlushedLog(), "SetRenderState 7 1\nSetRenderState 23 4\n");
    EXPECT_EQ(GetState(RW_STATE_DEPTH_TEST), 1u);
    EXPECT_EQ(GetState(RW_STATE_DEPTH_WRITE), 0u);
}

TEST_F(RenderStateTest, AlphaTextureOnStageZeroSwitchesBlending) {
    RwSurface* alpha = Raster(0x500);
    RwSurface* opaque = Raster(0x600);
    ASSERT_EQ(RwDxSurface_Ext(alpha)->alpha, 1);
    ClearLog();
    // The texture is bound at once, while the blending (27) and alpha test (15) that follow from
    // its alpha wait for the flush. Callers need not set either one themselves.
    SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<uintptr_t>(alpha));
    EXPECT_EQ(FlushedLog(), "SetTexture 0 tex1\nSetRenderState 27 1\nSetRenderState 15 1\n");
    RwSurface* bound = nullptr;
    ASSERT_EQ(RwDxStates_GetEngineState(RW_STATE_TEXTURE_RASTER, &bound), 1);
    EXPECT_EQ(bound, alpha);

    ClearLog();
    SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<uintptr_t>(opaque));
    EXPECT_EQ(FlushedLog(), "SetTexture 0 tex2\nSetRenderState 27 0\nSetRenderState 15 0\n");

    // With vertex alpha on, blending stays on whatever the texture.
    SetState(RW_STATE_VERTEX_ALPHA, 1);
    SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<uintptr_t>(alpha));
    SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<uintptr_t>(opaque));
    ClearLog();
    RwDxStates_Flush();
    uint32_t blending = 0;
    RwDxStates_GetRender(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, 1u);
    // Blending is on if vertex alpha or the stage 0 texture asks for it. The opaque raster is
    // still bound, so dropping vertex alpha removes the last reason, and the shadow shows it
    // before any flush.
    SetState(RW_STATE_VERTEX_ALPHA, 0);
    RwDxStates_GetRender(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, 0u);
}

// An alpha test that always passes does nothing, so the driver leaves it off (no line for state
// 15) although blending is on. A real comparison, greater-or-equal (7), then has to switch the
// test on as well as set the function.
TEST_F(RenderStateTest, AlwaysAlphaFunctionKeepsTheTestOffWhileBlending) {
    SetState(RW_STATE_ALPHA_FUNCTION, D3DCMP_ALWAYS);
    SetState(RW_STATE_VERTEX_ALPHA, 1);
    EXPECT_EQ(FlushedLog(), "SetRenderState 25 8\nSetRenderState 27 1\n");
    ClearLog();
    SetState(RW_STATE_ALPHA_FUNCTION, D3DCMP_GREATEREQUAL);
    EXPECT_EQ(FlushedLog(), "SetRenderState 15 1\nSetRenderState 25 7\n");
    EXPECT_EQ(GetState(RW_STATE_ALPHA_FUNCTION), D3DCMP_GREATEREQUAL);
}

TEST_F(RenderStateTest, FogEnableWithoutFogCapsStaysOff) {
    // SetUp has already started the driver with the usual caps, and the choice of fog is made at
    // start. The driver is taken down, the caps are changed, and only then is it started again.
    TearDown();
    Script(CapsProfileId::hw_vs2);
    Recording().script.profile.caps.RasterCaps = 0;
    ASSERT_TRUE(Start(false));
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 35 0"));  // vertex fog instead
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 140 3"));
    EXPECT_TRUE(Recording().log.Contains("SetRenderState 26 0"));  // no dithering either
    ClearLog();
    // The call succeeds and the getter answers 1 although nothing reaches the device: the engine's
    // wish is kept apart from what the device is told.
    EXPECT_EQ(SetState(RW_STATE_FOG_ENABLE, 1), 1);
    EXPECT_EQ(FlushedLog(), "");
    EXPECT_EQ(GetState(RW_STATE_FOG_ENABLE), 1u);
}

TEST_F(RenderStateTest, FogStates) {
    EXPECT_EQ(SetState(RW_STATE_FOG_ENABLE, 1), 1);
    EXPECT_EQ(SetState(RW_STATE_FOG_COLOUR, 0xFF102030u), 1);
    // Engine and device number the fog types differently: engine 2 goes out as device table mode
    // 1, and engine 3 as 2 in the restore test below.
    EXPECT_EQ(SetState(RW_STATE_FOG_TYPE, 2), 1);  // exponential
    float density = 0.5f;
    EXPECT_EQ(RwDxStates_SetEngineState(RW_STATE_FOG_DENSITY, &density), 1);
    // Density is read through the pointer, so null is refused with 0. For the states that carry
    // their value in the pointer, null is simply the value 0.
    EXPECT_EQ(RwDxStates_SetEngineState(RW_STATE_FOG_DENSITY, nullptr), 0);
    EXPECT_EQ(FlushedLog(),
              "SetRenderState 28 1\nSetRenderState 34 0xFF102030\nSetRenderState 35 1\n"
              "SetRenderState 38 0.5\n");
    float out = 0.0f;
    ASSERT_EQ(RwDxStates_GetEngineState(RW_STATE_FOG_DENSITY, &out), 1);
    EXPECT_EQ(out, 0.5f);
    EXPECT_EQ(GetState(RW_STATE_FOG_TYPE), 2u);
}

TEST_F(RenderStateTest, AddressingGetWithUAndVDifferentFails) {
    EXPECT_EQ(GetState(RW_STATE_TEXTURE_ADDRESS), D3DTADDRESS_WRAP);
    SetState(RW_STATE_TEXTURE_ADDRESS_U, D3DTADDRESS_CLAMP);
    uint32_t value = 0xDEADu;
    // One answer cannot describe two different modes, so the combined getter fails. It also writes
    // 0, replacing the 0xDEAD, so a caller that ignores the result does not read an old value.
    EXPECT_EQ(RwDxStates_GetEngineState(RW_STATE_TEXTURE_ADDRESS, &value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(GetState(RW_STATE_TEXTURE_ADDRESS_U), D3DTADDRESS_CLAMP);
    EXPECT_EQ(GetState(RW_STATE_TEXTURE_ADDRESS_V), D3DTADDRESS_WRAP);
    // The combined setter writes both directions. U goes from clamp to mirror and V from wrap to
    // mirror, so both lines (sampler states 1 and 2) appear.
    SetState(RW_STATE_TEXTURE_ADDRESS, D3DTADDRESS_MIRROR);
    EXPECT_EQ(GetState(RW_STATE_TEXTURE_ADDRESS), D3DTADDRESS_MIRROR);
    EXPECT_EQ(Log(), "SetSamplerState 0 1 3\nSetSamplerState 0 1 2\nSetSamplerState 0 2 2\n");
}

TEST_F(RenderStateTest, EngineCodesWithoutAnEffectAnswerZero) {
    // Asking for perspective correction is accepted and asking to turn it off is refused, but
    // neither is stored as a state that can be read back, so the getter below answers 0.
    EXPECT_EQ(SetState(RW_STATE_PERSPECTIVE, 1), 1);
    EXPECT_EQ(SetState(RW_STATE_PERSPECTIVE, 0), 0);
    uint32_t value = 0;
    for (RwRenderState code :
         {RW_STATE_PERSPECTIVE, kFirstGapState, kSecondGapState, kPastLastEngineState})
        EXPECT_EQ(RwDxStates_GetEngineState(code, &value), 0) << code;
    EXPECT_EQ(SetState(kFirstGapState, 1), 0);
    EXPECT_EQ(RwDxStates_GetEngineState(RW_STATE_CULL_MODE, nullptr), 0);
}

TEST_F(RenderStateTest, EngineStatesGoThroughTheShadowOnceChanged) {
    SetState(RW_STATE_SHADE_MODE, D3DSHADE_FLAT);
    SetState(RW_STATE_SRC_BLEND, D3DBLEND_ONE);
    SetState(RW_STATE_DEST_BLEND, D3DBLEND_ZERO);
    SetState(RW_STATE_CULL_MODE, D3DCULL_NONE);
    SetState(RW_STATE_STENCIL_ENABLE, 1);
    SetState(RW_STATE_STENCIL_FUNCTION, D3DCMP_EQUAL);
    SetState(RW_STATE_STENCIL_REF, 3);
    SetState(RW_STATE_STENCIL_WRITE_MASK, 0xF0);
    SetState(RW_STATE_ALPHA_REF, 128);
    SetState(RW_STATE_BORDER_COLOUR, 0xFF00FF00u);
    SetState(RW_STATE_CULL_MODE, D3DCULL_NONE);  // unchanged: nothing more
    // The border colour was set last but comes first, since it is a sampler state and skips the
    // queue. The rest follow in call order. The log writes small numbers in decimal, so the mask
    // 0xF0 reads 240.
    EXPECT_EQ(FlushedLog(),
              "SetSamplerState 0 4 0xFF00FF00\n"
              "SetRenderState 9 1\nSetRenderState 19 2\nSetRenderState 20 1\n"
              "SetRenderState 22 1\nSetRenderState 52 1\nSetRenderState 56 3\n"
              "SetRenderState 57 3\nSetRenderState 59 240\nSetRenderState 24 128\n");
    EXPECT_EQ(GetState(RW_STATE_SHADE_MODE), D3DSHADE_FLAT);
    EXPECT_EQ(GetState(RW_STATE_SRC_BLEND), D3DBLEND_ONE);
    EXPECT_EQ(GetState(RW_STATE_DEST_BLEND), D3DBLEND_ZERO);
    EXPECT_EQ(GetState(RW_STATE_STENCIL_FUNCTION), D3DCMP_EQUAL);
    // The stencil fail operation and the stencil mask were not set in this test, so these reads
    // give the values the driver started with.
    EXPECT_EQ(GetState(RW_STATE_STENCIL_FAIL), D3DSTENCILOP_KEEP);
    EXPECT_EQ(GetState(RW_STATE_STENCIL_MASK), 0xFFFFFFFFu);
    EXPECT_EQ(GetState(RW_STATE_ALPHA_REF), 128u);
    EXPECT_EQ(GetState(RW_STATE_BORDER_COLOUR), 0xFF00FF00u);
}

TEST_F(RenderStateTest, TextureFilterResetsAnisotropyAndSetsTheFilters) {
    // The stage starts with linear filters inside a level, so only the filter between levels
    // (sampler state 7) changes, to linear (2). Filter 3 then moves all three to point (1).
    EXPECT_EQ(SetState(RW_STATE_TEXTURE_FILTER, 6), 1);  // linear mip linear
    EXPECT_EQ(Log(), "SetSamplerState 0 7 2\n");
    EXPECT_EQ(GetState(RW_STATE_TEXTURE_FILTER), 6u);
    ClearLog();
    SetState(RW_STATE_TEXTURE_FILTER, 3);  // mip nearest
    EXPECT_EQ(Log(), "SetSamplerState 0 6 1\nSetSamplerState 0 5 1\nSetSamplerState 0 7 1\n");
}

TEST_F(RenderStateTest, StageTextureSetsAddressingFilterAndRaster) {
    RwTex* texture = Texture(0x600, 0x3304);  // clamp, clamp, mip linear
    ClearLog();
    EXPECT_EQ(RwDxStates_SetStageTexture(texture, 1), 1);
    EXPECT_EQ(Log(),
              "SetSamplerState 1 1 3\nSetSamplerState 1 2 3\nSetSamplerState 1 7 1\n"
              "SetTexture 1 tex1\n");
    ClearLog();
    // Binding the same texture again sends nothing, and the second null is dropped like the first
    // repeat. Unbinding leaves the sampler's addressing and filter alone, so its only line is the
    // null texture.
    EXPECT_EQ(RwDxStates_SetStageTexture(texture, 1), 1);
    EXPECT_EQ(RwDxStates_SetStageTexture(nullptr, 1), 1);
    EXPECT_EQ(RwDxStates_SetStageTexture(nullptr, 1), 1);
    EXPECT_EQ(Log(), "SetTexture 1 null\n");
    EXPECT_EQ(RwDxStates_GetStageRaster(1), nullptr);
}

// A palettised texture needs its palette made current on the device too, or it would be drawn with
// whichever palette was selected last. The number is read from the raster's extension because it
// is handed out at run time.
TEST_F(RenderStateTest, PalettisedRasterSelectsItsPalette) {
    RwSurface* raster = Raster(0x2500);
    ASSERT_NE(RwDxSurface_Ext(raster)->palette, nullptr);
    ClearLog();
    RwDxStates_SetStageRaster(raster, 0);
    EXPECT_EQ(Log(), "SetTexture 0 tex1\nSetCurrentTexturePalette " +
                         std::to_string(RwDxSurface_Ext(raster)->palette->number) + "\n");
}

TEST_F(RenderStateTest, OpaqueWhiteWithModulateBuildsLikeWithoutIt) {
    // RwDxAmbient is a global that the material is built from, so each test that changes it puts
    // black back at the end for the tests that follow.
    RwDxAmbient = {0.25f, 0.5f, 0.75f, 1.0f};
    const RwDxSurfaceProps props = {0.5f, 1.0f, 0.75f};
    const RwColour32 white = {255, 255, 255, 255};
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &white, RW_DX_MATERIAL_MODULATE), 1);
    // The groups are diffuse, ambient, specular, emissive and power. Diffuse is the third surface
    // property, 0.75, and ambient is the light times the first one: 0.25, 0.5 and 0.75 times 0.5
    // give 0.125, 0.25 and 0.375.
    const std::string material =
        "SetMaterial 0.75 0.75 0.75 1 0.125 0.25 0.375 1 0 0 0 1 0 0 0 1 0\n";
    EXPECT_EQ(FlushedLog(), material + "SetRenderState 141 0\nSetRenderState 148 0\n");
    ClearLog();
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &white, 0), 1);
    EXPECT_EQ(FlushedLog(), "");  // the same material and the same states: nothing to send
    // Other inputs that build the same material send only what differs.
    ClearLog();
    // Prelit turns on vertex colours (141) and takes the emissive colour from them (148). The
    // material itself comes out the same, so it is not sent again.
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &white, RW_DX_MATERIAL_PRELIT), 1);
    EXPECT_EQ(FlushedLog(), "SetRenderState 141 1\nSetRenderState 148 1\n");
    RwDxAmbient = {0.0f, 0.0f, 0.0f, 1.0f};
}

TEST_F(RenderStateTest, ModulatedMaterialScalesByColourAndAmbient) {
    RwDxAmbient = {0.5f, 0.5f, 0.5f, 1.0f};
    const RwDxSurfaceProps props = {1.0f, 1.0f, 0.5f};
    const RwColour32 colour = {255, 51, 0, 102};
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &colour, RW_DX_MATERIAL_MODULATE), 1);
    // Channels are divided by 255: 51 becomes 0.2 and 102 becomes 0.4. Diffuse green is 0.5 x 0.2
    // = 0.1, and ambient green is 0.5 x 1 x 0.2 = 0.1. The colour's alpha goes to diffuse only.
    EXPECT_EQ(FlushedLog(),
              "SetMaterial 0.5 0.1 0 0.4 0.5 0.1 0 1 0 0 0 1 0 0 0 1 0\n"
              "SetRenderState 141 0\nSetRenderState 148 0\n");

    ClearLog();
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &colour,
                                            RW_DX_MATERIAL_MODULATE | RW_DX_MATERIAL_PRELIT),
              1);
    // With prelit added, the vertex colours take over the ambient term (147) and the device's
    // ambient light (139) carries the material colour: alpha 102, red 255, green 51, blue 0 is
    // 0x66FF3300. The scene's ambient part, 0.5 0.1 0, moves to emissive so that it is still
    // added.
    EXPECT_EQ(FlushedLog(),
              "SetMaterial 0.5 0.1 0 0.4 0 0 0 1 0 0 0 1 0.5 0.1 0 1 0\n"
              "SetRenderState 139 0x66FF3300\nSetRenderState 141 1\nSetRenderState 147 1\n");

    // Nothing changed: nothing sent.
    ClearLog();
    // The extra flag bit makes the input differ from the last call but not the material or states
    // built from it, so what counts is the result, not the arguments.
    ASSERT_EQ(RwDxStates_SetSurfaceMaterial(&props, &colour,
                                            RW_DX_MATERIAL_MODULATE | RW_DX_MATERIAL_PRELIT | 0x1),
              1);
    EXPECT_EQ(FlushedLog(), "");
    RwDxAmbient = {0.0f, 0.0f, 0.0f, 1.0f};
}

TEST_F(RenderStateTest, RestoreRebuildsTheDeviceFromTheEngineCopies) {
    SetState(RW_STATE_DEPTH_TEST, 0);
    SetState(RW_STATE_FOG_ENABLE, 1);
    SetState(RW_STATE_FOG_TYPE, 3);
    SetState(RW_STATE_CULL_MODE, D3DCULL_NONE);
    SetState(RW_STATE_VERTEX_ALPHA, 1);
    SetState(RW_STATE_TEXTURE_FILTER, 4);
    SetState(RW_STATE_ALPHA_REF, 7);
    // Fog distances travel as the bits of a float: 0x3F800000 is 1.0, which the log shows as 1 for
    // state 36.
    RwDxStates_SetRender(D3DRS_FOGSTART, 0x3F800000u);
    RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, 0x12345678u);  // not restored
    // Pending changes are flushed and cleared from the log first, so that everything compared
    // below comes from the restore, which sends its states directly without a flush.
    RwDxStates_Flush();
    ClearLog();
    RwDxStates_Restore();
    // Stage 0 keeps its filter (mip point); FOGEND was never set and stays
    // untracked; TEXTUREFACTOR is not among the restored states.
    std::string expected = StageLines(0, 1);
    for (int stage = 1; stage < 8; ++stage) expected += StageLines(stage);
    expected +=
        "SetRenderState 38 1\nSetRenderState 28 1\nSetRenderState 35 2\nSetRenderState 140 0\n"
        "SetRenderState 36 1\nSetRenderState 9 2\nSetRenderState 14 1\nSetRenderState 23 8\n"
        "SetRenderState 7 1\nSetRenderState 52 0\nSetRenderState 53 1\nSetRenderState 54 1\n"
        "SetRenderState 55 1\nSetRenderState 56 8\nSetRenderState 57 0\n"
        "SetRenderState 58 0xFFFFFFFF\nSetRenderState 59 0xFFFFFFFF\nSetRenderState 19 5\n"
        "SetRenderState 20 6\nSetRenderState 25 5\nSetRenderState 24 7\nSetRenderState 27 1\n"
        "SetRenderState 15 1\nSetRenderState 137 0\nSetRenderState 22 1\n";
    expected += kLightingLines + CombinerLines();
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(RwDxStates_GetStageRaster(0), nullptr);
}

}  // namespace
}  // namespace d3d9_driver_test

namespace d3d9_driver_test {
namespace {

constexpr uint32_t kAnisotropyOwner = 0x127;

// Runs for each new texture and writes 1, meaning no anisotropy, so a texture that no test touches
// keeps its plain filters.
void* OneTimesAnisotropy(void* texture, int32_t offset, int32_t) {
    static_cast<uint8_t*>(texture)[offset] = 1;
    return texture;
}

// Textures carry an anisotropy byte, as the anisotropy plug-in gives them.
class AnisotropyTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The caps are trimmed before the driver starts and reads them. With magnifyCap at 0 the
        // mask keeps every bit, so the base fixture runs with the full caps.
        Recording().script.profile.caps.TextureFilterCaps &= ~magnifyCap;
        ASSERT_TRUE(Init());
        // The extension has to be registered before the first texture is made, since the byte is
        // part of each texture's own memory. The driver is then told its offset; 0 stands for no
        // such byte, as TearDown uses it.
        offset = RwTex_RegisterExtension(1, kAnisotropyOwner, OneTimesAnisotropy, nullptr, nullptr);
        ASSERT_GT(offset, 0);
        RwDxStates_SetAnisotropyOffset(offset);
        ASSERT_TRUE(Start());
        texture = RwTex_Create(RwSurface_Create(16, 16, 0, RW_SURFACE_TEXTURE | 0x600));
        texture->filterAddressing = 0x1102;  // linear, wrap
        ClearLog();
    }

    void TearDown() override {
        RwTex_Release(texture);
        RwDxStates_SetAnisotropyOffset(0);
        DriverTest::TearDown();
    }

    void SetAnisotropy(uint8_t value) { reinterpret_cast<uint8_t*>(texture)[offset] = value; }

    uint32_t magnifyCap = 0;
    int32_t offset = 0;
    RwTex* texture = nullptr;
};

TEST_F(AnisotropyTest, AnisotropyAboveOneTakesTheAnisotropicFilters) {
    SetAnisotropy(4);
    RwDxStates_SetStageTexture(texture, 0);
    // An anisotropy of 4 sets the maximum (10) and overrides the texture's linear filter with the
    // anisotropic one (3) for minifying (6) and magnifying (5). Wrap addressing is already in
    // place and sends nothing.
    EXPECT_EQ(Log(),
              "SetSamplerState 0 10 4\nSetSamplerState 0 6 3\nSetSamplerState 0 5 3\n"
              "SetTexture 0 tex1\n");
    ClearLog();
    // The engine filter drops the anisotropy again.
    SetState(RW_STATE_TEXTURE_FILTER, 2);
    EXPECT_EQ(Log(), "SetSamplerState 0 10 1\nSetSamplerState 0 6 2\nSetSamplerState 0 5 2\n");
}

class AnisotropyWithoutMagnifyTest : public AnisotropyTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which removes this cap from the script and then
        // starts the driver.
        magnifyCap = D3DPTFILTERCAPS_MAGFANISOTROPIC;
        AnisotropyTest::SetUp();
    }
};

TEST_F(AnisotropyWithoutMagnifyTest, MagnifyFallsBackToLinear) {
    SetAnisotropy(2);
    texture->filterAddressing = 0x1106;  // linear mip linear
    RwDxStates_SetStageTexture(texture, 2);
    // Magnifying has no line because its fallback, linear, is what the sampler already holds.
    // Minifying still turns anisotropic, and the filter between levels comes from the texture's
    // own filter 6.
    EXPECT_EQ(Log(),
              "SetSamplerState 2 10 2\nSetSamplerState 2 6 3\nSetSamplerState 2 7 2\n"
              "SetTexture 2 tex1\n");
}

}  // namespace
}  // namespace d3d9_driver_test
