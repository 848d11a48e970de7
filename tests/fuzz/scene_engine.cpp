/*
 * Brings the engine up once for the process with the framework's record plug-ins attached, and
 * serializes a small scene through stream writers. RoomScene starts the engine itself, so callers
 * need no setup, then passes an ordered list of callbacks to mkdata::WriteSceneBytes, each writing
 * one piece to the stream it is given. The builders destroy what they create whether or not the
 * write succeeded, and a failed start or an empty result ends in Fail.
 */
#include "scene_engine.h"

#include "engine/core/group_name.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/stream.h"
#include "engine/plugins/curve.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "tools/mkdata/scene_writers.h"

#include "effects_engine.h"
#include "engine/2d/player.h"
#include "engine/core/kernel.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/scene/fw_records.h"
#include "harness.h"
#include "platform/win32/fake_window.h"

namespace fuzz {

void StartSceneEngine() {
    // Set before the work begins, so the stop, close and reopen below run at most once in a
    // process.
    static bool started = false;
    if (started) return;
    started = true;
    StartEffectsEngine();
    // Static, because the kernel is opened with the address of the handle, which must not die with
    // this call.
    static win32::FakeWindow window{64, 64};
    static win32::HWND handle = &window;
    // The chain runs left to right and stops at the first step that fails. The order matters: the
    // kernel is stopped and closed before the plug-ins are attached, then opened on the window and
    // started, and the 2D player module opens last.
    if (!RwKernel_Stop() || !RwKernel_Close() || !RpTexAnisotropy_Attach() ||
        RegisterFrameworkPlugins({FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY,
                                  FW_ID_MATERIAL, FW_ID_CAMERA, 0}) != 1 ||
        !RwKernel_Open(&handle) || !RwKernel_Start() || !Rt2dPlayer_OpenModule())
        Fail("scene engine not started");
}

namespace {

using Writer = mkdata::SceneWriter;

bool Textures(RwByteStream* s) {
    RwTexSet* set = mkdata::BuildTextureSet({{"tx1_floor", 0x80808080}, {"wall", 0x80808080}}, 4);
    // One set goes out twice, as a list and then as the set itself; a failed list skips the second
    // write but still reaches the destroy.
    const bool written = mkdata::WriteTextureList(set, s) && RwTexSet_Write(set, s);
    RwTexSet_Destroy(set);
    return written;
}

bool World(RwByteStream* s) {
    // The corner with the larger coordinates comes first.
    const RwBounds3 box{{8, 8, 8}, {-8, -8, -8}};
    RpWorld* world = RpWorld_Create(&box);
    const bool written = world && RpWorld_StreamWrite(world, s);
    if (world) RpWorld_Destroy(world);
    return written;
}

bool Curve(RwByteStream* s) {
    const RwVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // The count must match the points above.
    RpCurve* curve = RpCurve_Create(3, RP_CURVE_CLOSED, points);
    const bool written = curve && RpCurve_StreamWrite(curve, s);
    if (curve) RpCurve_Destroy(curve);
    return written;
}

}  // namespace

std::vector<uint8_t> RoomScene(bool withTextures) {
    StartSceneEngine();
    // The lists after the frames refer to them by name, so renaming lamp_s or eye means changing
    // both places.
    const mkdata::ClumpSpec room{
        "room",
        {{"arm", 0, 1, 0, ""}, {"lamp_s", 0, 2, 0, "arm"}, {"eye", 0, 0, -3, ""}},
        {"lamp_s"},
        {"eye"}};
    const mkdata::ClumpSpec locators{
        "locators", {{"door", 0, 0, 1, ""}, {"room", 1, 0, 0, ""}}, {}, {}};
    // Group starts and ends must balance: room opens, locators opens inside it, two ends close
    // both, then blimpspline opens and closes around the curve alone. The lambdas hold both specs
    // by reference, so the list must not outlive this function.
    std::vector<Writer> writers = {
        World,
        [](RwByteStream* s) { return RwGroupName_StreamWrite("room", s) != nullptr; },
        [&](RwByteStream* s) { return mkdata::WriteClump(room, s); },
        [](RwByteStream* s) { return RwGroupName_StreamWrite("locators", s) != nullptr; },
        [&](RwByteStream* s) { return mkdata::WriteClump(locators, s); },
        [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; },
        [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; },
        [](RwByteStream* s) { return RwGroupName_StreamWrite("blimpspline", s) != nullptr; },
        Curve,
        [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; },
    };
    // Put at the front, so the textures precede the world in the stream.
    if (withTextures) writers.insert(writers.begin(), Textures);
    std::vector<uint8_t> bytes = mkdata::WriteSceneBytes(writers);
    if (bytes.empty()) Fail("the room scene was not written");
    return bytes;
}

}  // namespace fuzz
