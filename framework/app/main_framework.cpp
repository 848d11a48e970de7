/*
 * Holds the one application pointer and the window values shared with the rest of the program, and
 * handles pausing, resizing and shutdown. Pausing and resizing are passed on to whichever
 * subsystems exist, as either may find only part of them made. Shutdown takes down what Main_Entry
 * built, users before the things they use, and nulls its pointers on the way. Its answer tells the
 * caller whether to boot again.
 */
#include "framework/app/main_framework.h"

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "framework/app/app_context.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/camera_frame.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/render_target.h"
#include "framework/scene/scene_context.h"
#include "framework/services/frame_timer.h"

#include <new>

namespace {

MainFramework* gApplication = nullptr;
bool gRestartRequested = false;
// Kept outside the application object, so a restarted boot still finds the last stored size.
int32_t gWindowWidth = 1024;
int32_t gWindowHeight = 768;
float gUiScale = 1.0f;

}  // namespace

MainFramework* CreateMainFramework(const char*) {
    gApplication = new (std::nothrow) MainFramework();
    return gApplication;
}

MainFramework::~MainFramework() {
    // Only the current application clears the pointer; destroying another object leaves it alone.
    if (gApplication == this) gApplication = nullptr;
}

MainFramework* GetApplication() { return gApplication; }

Screen* GetScreenById(int id) {
    return gApplication && gApplication->screens ? gApplication->screens->FindChild(id) : nullptr;
}

void SetRestartRequested(bool requested) { gRestartRequested = requested; }
bool IsRestartRequested() { return gRestartRequested; }

int32_t GetStoredWindowWidth() { return gWindowWidth; }
int32_t GetStoredWindowHeight() { return gWindowHeight; }
void StoreWindowSize(int32_t width, int32_t height) {
    gWindowWidth = width;
    gWindowHeight = height;
}
float GetUiScale() { return gUiScale; }

bool MainFramework::SetInactive(bool flag) {
    // The base stores the flag and pauses a movie; the rest follows it, with input enabled exactly
    // when not inactive.
    MainAbstract::SetInactive(flag);
    if (input) input->SetEnabled(!flag);
    if (gSoundInterface) gSoundInterface->SetPaused(flag);
    if (gMusicManager) gMusicManager->SetPaused(flag);
    // The time spent paused must not become the next frame's time.
    if (!flag && frameTimer) frameTimer->Elapsed();
    return flag;
}

bool MainFramework::OnResize(int width, int height) {
    // One 800th of the width: 1024 pixels give a scale of 1.28.
    gUiScale = static_cast<float>(width) * 0.00125f;
    if (const auto setTextScale = GetAppUiHooks().setTextScale) setTextScale(gUiScale);
    if (video) video->Resize(width, height);
    if (mainCamera && video) {
        // Fetched again after the resize, since the camera would otherwise keep pointers to the
        // rasters from before it.
        mainCamera->frameBuffer = video->GetFrameRaster();
        mainCamera->depthBuffer = video->GetDepthRaster();
    }
    if (MouseDevice* mouse = input ? input->GetMouse() : nullptr) {
        mouse->SetClampRect(0, 0, width, height);
        mouse->SetSpeed(gUiScale);
    }
    if (screens) screens->ResizeAll(width, height);
    if (video && video->GetFrameRaster()) {
        // Released and set up again, so that these targets follow the new frame raster; skipped
        // when there is none.
        ReleaseGlowRasters();
        RenderTarget::InitSystem();
    }
    return false;
}

void MainFramework::DestroyMainCamera() {
    if (!mainCamera) return;
    // Detached first, because the rasters belong to the video system, which destroys them itself.
    mainCamera->frameBuffer = nullptr;
    mainCamera->depthBuffer = nullptr;
    DestroyCameraAndFrame(mainCamera);
    mainCamera = nullptr;
}

int MainFramework::Shutdown() {
    // A boot stopped for a missing hook shuts down too: every entry is checked.
    const GameHooks& hooks = GetGameHooks();
    const AppUiHooks& ui = GetAppUiHooks();
    // Comes first, while the music manager and sound interface still exist.
    StopMusic();
    if (hooks.releaseShopSceneResources) hooks.releaseShopSceneResources();
    FreeLoadingScreen();
    // FreeLoadingScreen leaves the mask alone for later loading screens, so its reference is
    // dropped here.
    if (figureMask_) RwTex_Release(figureMask_);
    figureMask_ = nullptr;
    for (RwTex** cursor : {&overrideCursor, &defaultCursor}) {
        if (*cursor) RwTex_Release(*cursor);
        *cursor = nullptr;
    }
    DestroyMainCamera();
    // Taken out of the manager before that is deleted, so the queue is left for its own delete
    // below.
    if (screens && popupQueue_) screens->RemoveChild(popupQueue_);
    delete screens;
    screens = nullptr;
    delete popupQueue_;
    popupQueue_ = nullptr;
    // The reverse of the boot order: the session goes before the company it was created after.
    if (hooks.destroyGameSession) hooks.destroyGameSession();
    if (hooks.destroyCompany) hooks.destroyCompany();
    LayerManager::Shutdown();
    ReleaseGlowRasters();
    SceneContext_Destroy();
    delete gMusicManager;
    gMusicManager = nullptr;
    delete gSoundInterface;
    gSoundInterface = nullptr;
    if (ui.destroyUiContext) ui.destroyUiContext();
    // Left until the screens, layers and camera are gone; its rasters go before it closes.
    if (video) {
        video->DestroyRasters();
        video->Close();
        delete video;
        video = nullptr;
    }
    delete input;
    input = nullptr;
    delete frameTimer;
    frameTimer = nullptr;
    AppContext_Destroy();
    if (gApplication == this) gApplication = nullptr;
    // 1 asks for another boot. The flag is cleared first, or the next Shutdown would ask again.
    if (!gRestartRequested) return 0;
    gRestartRequested = false;
    return 1;
}
