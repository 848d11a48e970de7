/*
 * Puts up the whole application around a title scene test and takes it down again in reverse
 * dependency order. The scene is not part of that set-up: a test first writes whatever data it
 * wants, then asks for a scene, then steps it through time. All of the scene's random draws come
 * from one shared queue, so a test steers them by filling the queue beforehand.
 */
#include "tests/game/screens/title_scene/title_scene_fixture.h"

#include "framework/app/sound_interfaces.h"
#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/texture_style_guide.h"
#include "game/model/game.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace title_scene_test {

// One queue for the whole program, so SetUp empties it or draws left by one test would feed the
// next.
std::deque<uint32_t>& Script() {
    static std::deque<uint32_t> script;
    return script;
}

namespace {

uint32_t ScriptedDraw() {
    if (Script().empty()) return 0;
    const uint32_t next = Script().front();
    Script().pop_front();
    return next;
}

Picture Solid(int32_t width, int32_t height, uint32_t rgba) {
    Picture picture{width, height, 4, {}};
    // Bytes go out from the highest down: 0xF0E0A0FF becomes F0, E0, A0, FF for each pixel.
    for (int32_t i = 0; i < width * height; ++i)
        for (int shift : {24, 16, 8, 0}) picture.pixels.push_back(uint8_t(rgba >> shift));
    return picture;
}

}  // namespace

void TitleSceneTest::SetUp() {
    VideoShellTest::SetUp();
    ASSERT_TRUE(video->CreateRasters());
    ASSERT_TRUE(video->Resize(800, 600));
    InstallTextureHooks();
    ASSERT_TRUE(TextureStyleGuide::Load());
    ASSERT_NE(MaterialStyleGuide::Load("Misc/materialstyleguide.xml"), nullptr);
    ASSERT_TRUE(LayerManager::Init());
    app = CreateMainFramework("");
    app->video = video.get();
    gSoundInterface = &sounds;
    GetGame().cheatFlags = 0;
    Script().clear();
}

void TitleSceneTest::TearDown() {
    // The scene goes first, while the layers, the application and the rasters still exist.
    scene.reset();
    gSoundInterface = nullptr;
    GetGame().cheatFlags = 0;
    LayerManager::Shutdown();
    SceneContext_Reset();
    app->video = nullptr;
    app->Shutdown();
    delete app;
    video->DestroyRasters();
    VideoShellTest::TearDown();
}

TitleScene& TitleSceneTest::Make(const win32::SYSTEMTIME& now) {
    scene = std::make_unique<TitleScene>(now, ScriptedDraw);
    return *scene;
}

TitleScene& TitleSceneTest::Ready(const win32::SYSTEMTIME& now) {
    Make(now);
    EXPECT_TRUE(scene->SetUp());
    return *scene;
}

win32::SYSTEMTIME TitleSceneTest::Day(uint16_t year, uint16_t month, uint16_t day) {
    // The third field is the day of the week, left at 0 whatever the date; the hour is noon.
    return {year, month, 0, day, 12, 0, 0, 0};
}

void TitleSceneTest::Run(float seconds, float dt) {
    // The 1e-4 margin absorbs rounding in the summed t: 0.2 s at 0.05 gives four updates, not a
    // fifth.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
        total += dt;
        scene->Update(dt, total);
    }
}

void TitleSceneTest::WriteScene(const MkdataTitleScenePieces& pieces) {
    ASSERT_TRUE(Mkdata_WriteTitleSceneFile(DataPath(""), pieces));
    ASSERT_TRUE(Mkdata_WriteTitleGirl(DataPath(""), pieces));
    ASSERT_TRUE(Mkdata_WriteTitleSeagull(DataPath(""), pieces));
}

void TitleSceneTest::WriteLogo() {
    ASSERT_TRUE(Mkdata_WritePng(DataPath("Menus/TitleScreen/tx8_plmr_logo.png"),
                                Solid(256, 128, 0xF0E0A0FFu)));
    ASSERT_TRUE(Mkdata_WritePng(DataPath("Menus/TitleScreen/tx8_plmr_mask.png"),
                                Solid(256, 128, 0xFFFFFF80u)));
}

}  // namespace title_scene_test
