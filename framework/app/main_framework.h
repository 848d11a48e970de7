#pragma once

// The application object: boots the program, builds the screens, runs the
// frame loop and shuts everything down in a fixed order.

#include "engine/core/colour.h"
#include "framework/app/frame_pacer.h"
#include "framework/app/loading_pace.h"
#include "framework/app/main_abstract.h"
#include "framework/scene/xml_document.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class FrameTimer;
class ImmediateLayer2D;
class InputManager;
class OggInterface;
class Screen;
class ScreenManager;
struct RwCamera;
struct RwSurface;
struct RwTex;

class MainFramework : public MainAbstract {
public:
    MainFramework() = default;
    // Stops being the application, as Shutdown does.
    ~MainFramework() override;

    EntryReturnCode Main_Entry(void* window) override;
    int Run() override;
    int Shutdown() override;
    bool SetInactive(bool flag) override;
    bool OnResize(int width, int height) override;

    // The logo movie, until it ends or Escape, the left button or a quit
    // skips it; false when the program is quitting.
    bool PlayLogoMovies();
    // Advances the frame clock; answers the frame time.
    float UpdateTime();
    // The global keys of one frame: game speed and the shop views.
    void HandleHotkeys();
    // The override cursor: takes over the caller's reference and releases the
    // previous one; null returns to the default cursor.
    void SetCursorTexture(RwTex* texture);
    // Hiding keeps the mouse position; showing puts the mouse back there.
    void SetCursorVisible(bool visible);
    // While forced, the mouse is put there every frame; (-1, y) releases it,
    // and a new position replaces a forced one only after that.
    void ForceMousePosition(int x, int y);
    // Puts the mouse at the forced position, when one is set.
    void ApplyForcedMouse();
    // The cursor into "Layer_2D": the override texture before the default,
    // nothing while hidden or without a mouse.
    void DrawCursor();

    // 0 starts a loading screen (only when none is started), a value between
    // 0 and 1 redraws a started one, 1 ends it.
    void ShowLoadingScreen(float progress, int picture);
    void SetLoadingSteps(int steps);
    // The scene loader's progress: one redraw at the load's share of the bar.
    void LoadingProgressCallback(float fraction);
    // Releases what a loading screen made; the figure mask stays.
    void FreeLoadingScreen();
    // The load bar's figure, picture and turning ring into its own camera.
    void DrawLoadingProgress(RwCamera* camera, int32_t figure, float angle);
    // The loading screen's picture, for the drawing that shows it.
    RwTex* LoadingPicture() const { return loadingPicture_; }
    // The figures' mask, once a loading screen has built it; kept until
    // Shutdown, so screens may draw with it between loading screens.
    RwTex* LoadingFigureMask() const { return figureMask_; }
    float ringAngle = 0.0f;
    int32_t currentFigure = 0;

    // Plays the named track (null: a random background title); a track of
    // that name already current is kept (a finished one-shot is restarted).
    OggInterface* PlayMusic(const char* name, bool loop);
    // A random background title other than the current one, followed by
    // another when it ends.
    OggInterface* PlayRandomMusic();
    void StopMusic();
    void SetMusicPaused(bool paused);
    // The background titles: the first ten ".ogg" files of the folder, in
    // name order ignoring case.
    void FindBackgroundMusic(const char* folder);
    // A finished random track asks for the next one on the music thread; the
    // frame loop opens it on the main thread.
    void RequestNextMusic();
    void PlayRequestedMusic();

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
    // Fallback expression tracks of the characters; null when it did not load.
    XmlDocument talkDocument;
    XmlNode* talkRoot = nullptr;

private:
    EntryReturnCode FailBoot(const char* what);
    bool BuildScreens();
    void RunFrame();
    void ClearAndPresent();
    void DestroyMainCamera();
    // Asks the device's presents to wait for the retrace, or not; the pacer
    // sleeps where they do not.
    void WaitForRetrace(bool wait);

    std::vector<std::string> backgroundTitles_;
    std::atomic<bool> musicRequested_{false};
    void StartLoadingScreen(int picture);
    void DrawLoadingFrames(float progress);
    int32_t UpdateScreensUnderLoadingScreen();
    void DrawLoadingPicture(float backdropAlpha, float pictureAlpha);
    void StepLoadingFigure();
    void DrawLoadBar(float screenHeight, float alpha);
    void DrawLoadBarContents(ImmediateLayer2D* layer, int32_t figure, float angle);

    FramePacer pacer_;
    // The loading screen shown turned the retrace wait off (it is back on at its end).
    bool loadingSkipsRetrace_ = false;
    FrameTimer* loadingTimer_ = nullptr;
    LoadingPace loadingPace_;
    RwTex* loadingPicture_ = nullptr;
    RwSurface* backdrop_ = nullptr;
    RwSurface* loadBar_ = nullptr;
    RwCamera* loadBarCamera_ = nullptr;
    RwSurface* flare_ = nullptr;
    std::vector<RwSurface*> figures_;
    RwTex* figureMask_ = nullptr;  // kept until Shutdown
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
