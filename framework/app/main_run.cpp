#include "engine/core/camera.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/camera_frames.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/scene/layer_manager.h"
#include "framework/services/frame_timer.h"
#include "framework/services/load_failures.h"

#include <string>

namespace {

enum class ScreenStart : uint8_t {
    NoInit,
    Init,
    InitThenUpdate,    // the radial and time menus lay themselves out once
    InitThenActivate,  // active but hidden until their callers show them
};

struct ScreenEntry {
    int id;
    ScreenStart start;
};

constexpr ScreenEntry kScreens[] = {
    {ScreenId::PopupQueue, ScreenStart::Init},
    {ScreenId::ContextMenu, ScreenStart::Init},
    {ScreenId::Story, ScreenStart::Init},
    {ScreenId::Newspaper, ScreenStart::Init},
    {ScreenId::CityView, ScreenStart::Init},
    {ScreenId::CityIcons, ScreenStart::NoInit},
    {ScreenId::Organiser, ScreenStart::Init},
    {ScreenId::Title, ScreenStart::Init},
    {ScreenId::CountryMap, ScreenStart::Init},
    {ScreenId::RadialMenu, ScreenStart::InitThenUpdate},
    {ScreenId::HeadsUpDisplay, ScreenStart::Init},
    {ScreenId::TimeMenu, ScreenStart::InitThenUpdate},
    {ScreenId::Tutorial, ScreenStart::Init},
    {ScreenId::Help, ScreenStart::Init},
    {ScreenId::EndOfDay, ScreenStart::Init},
    {ScreenId::InGameMenu, ScreenStart::InitThenActivate},
    {ScreenId::MiniGameHost, ScreenStart::NoInit},
    {ScreenId::Objectives, ScreenStart::InitThenActivate},
};

}  // namespace

void MainFramework::ClearAndPresent() {
    if (!mainCamera) return;
    RwCamera_Clear(mainCamera, &clearColour, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    RwCamera_ShowSurface(mainCamera, window, 0);
}

// The screens the game has so far, in their order; the first that cannot
// start ends the program.
bool MainFramework::BuildScreens() {
    const GameHooks& hooks = GetGameHooks();
    if (!hooks.createScreen || !screens) return true;
    for (const ScreenEntry& entry : kScreens) {
        Screen* screen = hooks.createScreen(entry.id);
        if (!screen) continue;
        const int mark = CountLoadFailures();
        if (entry.start != ScreenStart::NoInit && !screen->Init()) {
            // A screen that names what it could not read keeps its own text.
            if (failure.empty())
                failure = WithFileNamedSince(
                    "Cannot start screen " + std::to_string(entry.id) + ".", mark);
            delete screen;
            return false;
        }
        if (entry.start == ScreenStart::InitThenUpdate) screen->Update(1.0f);
        if (entry.start == ScreenStart::InitThenActivate) {
            screen->active = true;
            screen->OnActivate(true);
            screen->visible = false;
        }
        // The queue's Init shows it: it draws and takes input on top.
        if (entry.id == ScreenId::PopupQueue) popupQueue_ = screen;
        screens->AddChild(screen);
    }
    return true;
}

int MainFramework::Run() {
    // Both buffers of the swap chain start cleared.
    ClearAndPresent();
    ClearAndPresent();
    ShowLoadingScreen(0.0f, 1);
    if (!BuildScreens()) return 0;
    if (screens) screens->SetMode(GameMode::Title);
    // Where presents wait for the retrace they pace the loop; elsewhere the pacer sleeps.
    WaitForRetrace(true);
    running = true;
    do {
        const bool quit = PumpMessages() == 1;
        running = !quit;
        if (!quit && !inactive) {
            RunFrame();
            pacer_.EndFrame();
        }
        if (IsRestartRequested()) running = false;
    } while (running);
    return 0;
}

void MainFramework::WaitForRetrace(bool wait) {
    pacer_.SetPresentsWait(RwDxDevice_SetRetraceWait(wait) != 0);
}

void MainFramework::RunFrame() {
    UpdateTime();
    if (input) input->Update(frameTime);
    HandleHotkeys();
    ApplyForcedMouse();
    PlayRequestedMusic();
    if (mainCamera)
        RwCamera_Clear(mainCamera, &clearColour,
                       clearColourToo ? RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH : RW_CLEAR_DEPTH);
    if (screens) {
        GetGameHooks().updateGameSession(frameTime);
        screens->Update(frameTime);
        screens->Render();
    }
    // A screen left a camera update open: close it (the layers draw) and
    // drop this frame.
    if (RwCamera* open = RwEngine->currentCamera; open && LayerManager::GetCamera()) {
        RwCamera_EndUpdate(open);
        return;
    }
    if (mainCamera) {
        if (RwCamera_BeginUpdate(mainCamera)) {
            DrawCursor();
            RwCamera_EndUpdate(mainCamera);
        }
        RwCamera_ShowSurface(mainCamera, window, 0);
    }
    ++frameNumber;
}

float MainFramework::UpdateTime() {
    frameTime = frameTimer ? frameTimer->Elapsed() : 0.0f;
    totalTime += frameTime;
    windowCountdown -= frameTime;
    if (windowCountdown <= 0.0f) {
        framesPerSecond = static_cast<float>(framesThisSecond);
        windowCountdown = 1.0f;
        framesThisSecond = 0;
    }
    ++framesThisSecond;
    LayerManager::SetFrameInfo(frameTime, frameNumber);
    return frameTime;
}
