/*
 * Boots the game in one pass, from the hook check through video, input, sound and layers to the
 * game tables and session. The order matters: later steps use what earlier ones made, and hooks
 * are called unchecked because the first step proved them present. A required step that fails
 * returns through FailBoot with a text, while shadows, sound, the cursor and the talk file may be
 * absent. Nothing is undone here on failure; what was made stays in members and globals, where
 * Shutdown finds it.
 */
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/d3d9/render_states.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/music_manager.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_manager.h"
#include "framework/app/text_table.h"
#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/render_target.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/shadows.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/services/data_file_system.h"
#include "framework/services/frame_timer.h"
#include "framework/services/settings.h"
#include "platform/d3d9/d3d9_states.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace {

constexpr char kLanguageFile[] = "Misc\\language.dat";
constexpr char kMaterialStyleGuide[] = "Misc/materialstyleguide.xml";

// Whether the file opens through the engine's file layer; the loaders of
// these files will replace these checks with the same failure.
bool FileOpens(const std::string& path) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, path.c_str());
    if (!stream) return false;
    RwByteStream_Close(stream, nullptr);
    return true;
}

// Tries the plain path first, then the same path under GameData/.
bool LoadMaterialStyleGuide() {
    return MaterialStyleGuide::Load(kMaterialStyleGuide) ||
           MaterialStyleGuide::Load((std::string("GameData/") + kMaterialStyleGuide).c_str());
}

// Counts numbered pictures from 1 up to the first gap: with 1, 2 and 4 present it answers 2.
// LoadingPictureName picks from 1 to this count, so it never picks a number past the gap.
int32_t CountLoadingPictures() {
    int32_t count = 0;
    char name[64];
    for (;;) {
        std::snprintf(name, sizeof name, "Misc/Textures/tex_load_shopscreen%d.jpg", count + 1);
        if (!FileOpens(name)) return count;
        ++count;
    }
}

// The scene-file loader's progress goes to the loading screen.
void SceneLoadProgress(float fraction) {
    // The callback is a plain function, so it finds the application through the global, which may
    // be null.
    if (MainFramework* app = GetApplication()) app->LoadingProgressCallback(fraction);
}

// A volume outside 0 to 100 is named and held at the nearer end.
int ClampedPercent(const char* key, int fallback) {
    constexpr char kSound[] = "Sound";
    const int read = ReadSettingInt(kSound, key, fallback);
    const int percent = std::clamp(read, 0, 100);
    // Only a changed value is reported: 130 is named and becomes 100, while 100 passes silently.
    if (percent != read)
        ReportUnusableSetting(kSound, key, std::to_string(read), "lies outside 0 to 100",
                              std::to_string(percent));
    return percent;
}

// A required hook left empty would leave a part of the game silently
// missing: the boot stops and names it. Empty when every one is there.
std::string MissingHookText() {
    const char* missing = GameHooks_FirstMissing(GetGameHooks());
    // The UI hooks are looked at only when the game hooks are complete, so one missing hook is
    // named at a time.
    if (!missing) missing = AppUiHooks_FirstMissing(GetAppUiHooks());
    return missing ? std::string("The hook \"") + missing + "\" is not installed." : std::string();
}

}  // namespace

EntryReturnCode MainFramework::FailBoot(const char* what) {
    // Answers 0, the code for a failed boot, so a caller can record the reason and return in one
    // statement.
    failure = what;
    return 0;
}

EntryReturnCode MainFramework::Main_Entry(void* windowHandle) {
    window = static_cast<win32::HWND>(windowHandle);
    // Must come before anything is created, as the hooks below are called without a null check.
    if (const std::string missing = MissingHookText(); !missing.empty())
        return FailBoot(missing.c_str());
    video = CreateVideoSubsystem();
    // When Open fails, video stays set and is left for Shutdown to close and delete.
    if (!video || !video->Open(window, true)) return FailBoot("Cannot start the video system.");
    RwDxStates_SetRender(d3d9::D3DRS_ZFUNC, d3d9::D3DCMP_LESSEQUAL);
    if (!Unicode::Init(kLanguageFile)) return FailBoot("Cannot read \"Misc\\language.dat\".");
    video->CreateRasters();
    RenderTarget::InitSystem();

    mainCamera = RwCamera_Create();
    if (mainCamera) {
        if (RwXform* frame = RwXform_Create()) RwAttachable_SetXform(&mainCamera->object, frame);
        // The camera only borrows these rasters from the video system. OnResize fetches them again
        // and DestroyMainCamera clears them.
        mainCamera->frameBuffer = video->GetFrameRaster();
        mainCamera->depthBuffer = video->GetDepthRaster();
    }
    InstallTextureHooks();
    InitShadows();  // a boot without shadow resources draws no shadows
    if (!TextureStyleGuide::Load()) return FailBoot("Cannot read \"Misc/texturestyleguide.xml\".");
    RWSfile::SetProgressCallback(SceneLoadProgress);

    gSoundInterface = CreateSoundManager(window);
    // Stands in when no real sound manager can be made. It can be null too when memory runs out,
    // hence the checks further down.
    if (!gSoundInterface) gSoundInterface = new (std::nothrow) NullSoundManager();
    gMusicManager = CreateMusicManager();
    input = CreateInputManager(this);
    // The manager gets the address of this object's flag, so it must not outlive the object;
    // Shutdown deletes it first.
    screens = new (std::nothrow) ScreenManager(&clearColourToo);
    if (input) {
        // Key events are offered to the active screens of this receiver.
        input->SetReceiver(screens);
        input->SetEnabled(true);
    }
    // Input is already enabled at this point, because a key or the left button may skip the movie
    // that follows.
    HideSplash();
    // A quit during the logo ends the program without a message.
    if (!PlayLogoMovies()) return 0;

    // Percent to a 0 to 1 volume: the default 50 becomes 0.5, and both the music manager and the
    // sound interface get it.
    const float music = static_cast<float>(ClampedPercent("Music", 50)) * 0.01f;
    if (gMusicManager) gMusicManager->SetVolume(music);
    if (gSoundInterface) {
        gSoundInterface->SetMusicVolume(music);
        gSoundInterface->SetSfxVolume(static_cast<float>(ClampedPercent("Sfx", 100)) * 0.01f);
    }
    if (!LayerManager::Init()) return FailBoot("Out of memory.");
    if (!LoadMaterialStyleGuide()) return FailBoot("Cannot read \"Misc/materialstyleguide.xml\".");

    const GameHooks& game = GetGameHooks();
    if (!game.createCompanyAndTables()) {
        // The hook may give no reason, null or empty; a general text then takes its place.
        const char* why = game.companyFailure();
        return FailBoot(why && *why ? why : "Cannot read the game tables.");
    }
    // The session is created after the company and tables, and Shutdown destroys it before the
    // company.
    game.createGameSession();
    GetAppUiHooks().createUiContext();

    defaultCursor = RwTex_Read("Misc/Textures/tx8_curs_cursor1", nullptr);
    frameTimer = CreateFrameTimer();
    clearColour = {0, 0, 0, 0};
    // The file is optional: talkRoot stays null when it does not load.
    talkRoot = talkDocument.Load("Misc/Talk.xml") ? talkDocument.GetRoot() : nullptr;
    // Counted once per boot; each probe opens a file.
    loadingPictureCount = CountLoadingPictures();
    FindBackgroundMusic((GetDataDirectory() + "Sound/Music/Druvo/Background/").c_str());
    return 1;
}
