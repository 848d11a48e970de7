#pragma once

// The application object: boots the program, builds the screens, runs the
// frame loop and shuts everything down in a fixed order.

#include "engine/core/colour.h"
#include "framework/app/main_abstract.h"

#include <cstdint>

class FrameTimer;
class InputManager;
class OggInterface;
class Screen;
class ScreenManager;
struct RwCamera;
struct RwTex;

class MainFramework : public MainAbstract {
public:
    MainFramework() = default;
    ~MainFramework() override = default;

    EntryReturnCode Main_Entry(void* window) override;
    int Run() override;
    int Shutdown() override;
    bool SetInactive(bool flag) override;
    bool OnResize(int width, int height) override;

    // Advances the frame clock; answers the frame time.
    float UpdateTime();

    bool menuOpen = false;
    float totalTime = 0.0f;
    float frameTime = 0.0f;
    int32_t frameNumber = 0;
    int32_t framesThisSecond = 0;
    float framesPerSecond = 0.0f;
    float windowCountdown = 0.0f;
    FrameTimer* frameTimer = nullptr;
    InputManager* input = nullptr;
    OggInterface* currentTrack = nullptr;
    RwTex* defaultCursor = nullptr;
    RwTex* overrideCursor = nullptr;
    int32_t savedMouseX = 0;
    int32_t savedMouseY = 0;
    int32_t forcedMouseX = -1;
    int32_t forcedMouseY = -1;
    bool cursorVisible = true;
    bool running = true;
    ScreenManager* screens = nullptr;
    RwCamera* mainCamera = nullptr;
    bool clearColourToo = false;
    RwColour32 clearColour{0, 0, 0, 0};
    float loadingProgress = -1.0f;
    int32_t loadingStep = 0;
    int32_t loadingSteps = 0;
    int32_t loadingPictureCount = 0;

private:
    EntryReturnCode FailBoot(const char* what);
    bool BuildScreens();
    void RunFrame();
    void ClearAndPresent();
    void DestroyMainCamera();

    // Kept apart from the screen manager at shutdown.
    Screen* popupQueue_ = nullptr;
};

// Null when allocation fails; the command line is ignored.
MainFramework* CreateMainFramework(const char* commandLine);
MainFramework* GetApplication();
// The screen of this id in the application's screen manager, or null.
Screen* GetScreenById(int id);

// While set, the frame loop ends after the current frame and Shutdown asks
// for another boot.
void SetRestartRequested(bool requested);
bool IsRestartRequested();

// The client size the main window is made with, kept from its last resize.
int32_t GetStoredWindowWidth();
int32_t GetStoredWindowHeight();
void StoreWindowSize(int32_t width, int32_t height);
float GetUiScale();
