#pragma once
// What a game menu screen draws through in the OpenGL tests: the GL engine
// over a temporary tree with the boot's texture hooks, the layers, the 2D
// toolkit and player, the fake game hooks and the application over the
// engine's camera. A test's SetUp
// calls the three steps in order, writing its data after StartEngine and
// installing what it needs before StartApplication; its TearDown lets go of
// its own things first, then calls this TearDown.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/2d/kit.h"
#include "engine/2d/player.h"
#include "engine/core/file_system.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/texture_hooks.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_context.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_game.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_window.h"

namespace test {

class GlMenuFixture : public ::testing::Test {
protected:
    GlMenuFixture(int32_t width, int32_t height) : engine(width, height) {}

    // The engine with the texture anisotropy plug-in and the camera
    // records, the tree mounted, PNGs readable; as the boot does, a texture
    // read by name is read from its own folder under its bare name. A page
    // showing models passes the scene files' plug-ins (a superset).
    bool StartEngine(bool (*attachPlugins)() = AttachPlugins) {
        std::filesystem::current_path(tree.root());
        if (!engine.Start(attachPlugins) || !MountTree(tree)) return false;
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        InstallTextureHooks();
        return true;
    }
    // The layers, the toolkit and player drawing to the current camera, the
    // fake game hooks.
    bool StartToolkit() {
        if (!LayerManager::Init() || Rt2dKit_Open(engine.camera) != 1 ||
            Rt2dPlayer_OpenModule() != 1)
            return false;
        Rt2dKit_SetCamera(nullptr);
        hooks = FakeGame_Hooks();
        SetGameHooks(&hooks);
        return true;
    }
    // The application over that video, the menus' origin placed.
    void StartApplication(std::unique_ptr<GlWindowVideo> window) {
        video = std::move(window);
        app = CreateMainFramework("");
        app->video = video.get();
        UpdateUiOrigin();
    }
    void TearDown() override {
        if (app) {
            app->video = nullptr;
            app->Shutdown();
            delete app;
        }
        UiContext_Reset();
        SceneContext_Reset();
        SetGameHooks(nullptr);
        Rt2dPlayer_CloseModule();
        Rt2dKit_Close();
        LayerManager::Shutdown();
        RwFileSys_CloseManager();
        engine.Stop();
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous = std::filesystem::current_path();
    TempTree tree;
    GlEngine engine;
    GameHooks hooks{};
    std::unique_ptr<GlWindowVideo> video;
    MainFramework* app = nullptr;

private:
    static bool AttachPlugins() {
        return RpTexAnisotropy_Attach() && RegisterFrameworkPlugins({FW_ID_CAMERA, 0}) == 1;
    }
};

}  // namespace test
