#include "framework/app/movie_player.h"

#include <atomic>
#include <chrono>
#include <string>

#include "engine/d3d9/device_cache.h"
#include "framework/app/movie_sound.h"
#include "framework/app/movie_textures.h"
#include "framework/app/thread_messages.h"
#include "framework/services/load_failures.h"
#include "platform/movie/bink.h"
#include "platform/win32/event.h"
#include "platform/win32/handle.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "platform/win32/timer.h"
#include "platform/win32/wait.h"

namespace {

enum class MovieState : int32_t { Paused = 1, Playing = 2, Idle = 3 };

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

const MoviePlayerHooks kDefaultHooks = {RwDxDevice_GetUncached, MovieSound_SinkOfSoundSystem,
                                        nullptr};

struct Player {
    bool initialised = false;
    win32::HWND window = nullptr;
    std::atomic<MovieState> state{MovieState::Idle};
    // Ends at the movie's last frame or at a posted WM_QUIT.
    win32::HANDLE thread = nullptr;
    win32::DWORD threadId = 0;
    // Signalled once the movie is open or failed to open.
    win32::HANDLE startEvent = nullptr;
    bool startSeen = false;
    // Signalled by the movie thread for each new picture.
    win32::HANDLE frameEvent = nullptr;
    std::atomic<bink::HBINK> movie{nullptr};
    // Set before the thread starts and kept until it has ended.
    std::string path;
    const bink::BinkSoundSink* sound = nullptr;
    uint32_t surfaceTypes[kMovieSurfaceTypeCount] = {};
    MoviePlayerHooks hooks = kDefaultHooks;

    // The main thread's side, made for the first picture.
    MovieContext context{};
    MovieTextureSet textures{};
    bool texturesMade = false;
};

Player gPlayer;

void ValidateWindow() {
    if (gPlayer.window) win32::ValidateRgn(gPlayer.window, nullptr);
}

// Sleeps, awake to the thread's messages.
void SleepAwake(uint32_t milliseconds) {
    win32::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, win32::QS_ALLEVENTS);
}

// Decodes each frame when it falls due, sleeping in between, then waits for
// the sound still to be heard, until that ends or a WM_QUIT comes. The events
// stay open until the thread has been waited for.
win32::DWORD MovieThread(void*) {
    bink::BinkSetSoundSystem(gPlayer.sound);
    bink::HBINK movie = bink::BinkOpen(gPlayer.path.c_str(), 0);
    // The caller goes on as when a movie ends; the player is told why.
    if (!movie) ReportLoadFailure("movie", gPlayer.path, "it is missing or cannot be played");
    if (movie) {
        if (!gPlayer.sound) bink::BinkSetSoundOnOff(movie, 0);
        gPlayer.movie = movie;
        gPlayer.state = MovieState::Playing;
    }
    win32::SetEvent(gPlayer.startEvent);
    bool lastShown = false;
    while (movie && ThreadMessages_Drain()) {
        if (lastShown) {
            const uint32_t wait = bink::BinkSoundWaitMilliseconds(movie);
            if (wait == 0) break;
            SleepAwake(wait);
            continue;
        }
        if (const uint32_t wait = bink::BinkWaitMilliseconds(movie); wait > 0) {
            SleepAwake(wait);
            continue;
        }
        if (bink::BinkDoFrame(movie) == 0) win32::SetEvent(gPlayer.frameEvent);
        lastShown = movie->FrameNum >= movie->Frames;
        if (!lastShown) bink::BinkNextFrame(movie);
    }
    return 0;
}

bool MovieThreadEnded() {
    return gPlayer.thread && win32::WaitForSingleObject(gPlayer.thread, 0) == win32::WAIT_OBJECT_0;
}

void CloseEvent(win32::HANDLE* event) {
    if (*event) win32::CloseHandle(*event);
    *event = nullptr;
}

// The movie thread has ended or is told to: wait for it, then release what
// the movie held on both sides.
void CloseMovie() {
    if (!gPlayer.thread) return;
    ThreadMessages_EndThread(&gPlayer.thread, gPlayer.threadId);
    if (gPlayer.texturesMade) MovieTextureSet_Destroy(&gPlayer.textures);
    gPlayer.texturesMade = false;
    MovieContext_Close(&gPlayer.context);
    bink::BinkClose(gPlayer.movie.exchange(nullptr));
    CloseEvent(&gPlayer.startEvent);
    CloseEvent(&gPlayer.frameEvent);
    gPlayer.path.clear();
    gPlayer.state = MovieState::Idle;
    ValidateWindow();
}

bool MakeTextures(bink::HBINK movie) {
    d3d9::IDirect3DDevice9* device = gPlayer.hooks.device ? gPlayer.hooks.device() : nullptr;
    if (!MovieContext_Open(&gPlayer.context, device)) return false;
    gPlayer.texturesMade =
        MovieTextureSet_Create(&gPlayer.textures, gPlayer.context, movie->Width, movie->Height,
                               (movie->OpenFlags & bink::BINKALPHA) != 0);
    return gPlayer.texturesMade;
}

// Shows the newest picture over the whole viewport; false when the movie
// cannot be shown.
bool PresentNewestPicture() {
    bink::HBINK movie = gPlayer.movie;
    if (!movie) return true;
    if (!gPlayer.texturesMade && !MakeTextures(movie)) return false;
    const MovieTextureSet& textures = gPlayer.textures;
    d3d9::IDirect3DDevice9* device = textures.device;
    MovieTextureSet_CopyFrame(textures, movie, gPlayer.surfaceTypes);
    device->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, kOpaqueBlack, 1.0f, 0);
    device->BeginScene();
    d3d9::D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    MovieTextureSet_Draw(
        textures, 0.0f, 0.0f, static_cast<float>(viewport.Width) / static_cast<float>(movie->Width),
        static_cast<float>(viewport.Height) / static_cast<float>(movie->Height), 1.0f);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

}  // namespace

void MovieInit(win32::HWND window) {
    if (gPlayer.initialised) return;
    gPlayer.initialised = true;
    gPlayer.window = window;
    gPlayer.state = MovieState::Idle;
    Movie_FillSurfaceTypes(gPlayer.surfaceTypes);
}

void MovieShutdown() {
    CloseMovie();
    gPlayer.initialised = false;
    gPlayer.window = nullptr;
    gPlayer.state = MovieState::Idle;
}

bool PlayMovie(const char* path) {
    if (!gPlayer.initialised) return false;
    CloseMovie();
    ValidateWindow();
    gPlayer.sound = gPlayer.hooks.sound ? gPlayer.hooks.sound() : nullptr;
    gPlayer.path = path ? path : "";
    gPlayer.startSeen = false;
    gPlayer.startEvent = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    gPlayer.frameEvent = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (gPlayer.startEvent && gPlayer.frameEvent)
        gPlayer.thread =
            win32::CreateThread(nullptr, 0, MovieThread, nullptr, 0, &gPlayer.threadId);
    if (gPlayer.thread) return true;
    CloseEvent(&gPlayer.startEvent);
    CloseEvent(&gPlayer.frameEvent);
    gPlayer.path.clear();
    return false;
}

int GetMovieStatus() {
    if (gPlayer.startEvent && !gPlayer.startSeen) {
        if (win32::WaitForSingleObject(gPlayer.startEvent, 0) != win32::WAIT_OBJECT_0) return 1;
        gPlayer.startSeen = true;
    }
    if (MovieThreadEnded()) CloseMovie();
    const MovieState state = gPlayer.state;
    return gPlayer.thread || state == MovieState::Paused || state == MovieState::Playing ? 2 : 0;
}

bool StopMovie() {
    CloseMovie();
    ValidateWindow();
    return true;
}

void SetMoviePaused(bool paused) {
    bink::HBINK movie = gPlayer.movie;
    if (!movie) return;
    if (paused && gPlayer.state == MovieState::Playing) {
        bink::BinkPause(movie, 1);
        gPlayer.state = MovieState::Paused;
    } else if (!paused && gPlayer.state == MovieState::Paused) {
        bink::BinkPause(movie, 0);
        gPlayer.state = MovieState::Playing;
    }
}

namespace {

// The pictures shown until the movie ends, fails or the time is up.
int PresentPictures(uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // A new picture, or the thread's end.
    const win32::HANDLE woken[2] = {gPlayer.frameEvent, gPlayer.thread};
    int pictures = 0;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        if (win32::WaitForMultipleObjects(2, woken, FALSE, static_cast<win32::DWORD>(left)) !=
            win32::WAIT_OBJECT_0)
            break;
        if (!PresentNewestPicture()) {
            CloseMovie();
            break;
        }
        ++pictures;
    }
    return pictures;
}

}  // namespace

void WaitForMovie(uint32_t milliseconds) {
    if (!gPlayer.thread) {
        win32::Sleep(milliseconds);
        return;
    }
    const int pictures = PresentPictures(milliseconds);
    if (gPlayer.hooks.waited) gPlayer.hooks.waited(pictures);
}

void SetMoviePlayerHooks(const MoviePlayerHooks* hooks) {
    gPlayer.hooks = hooks ? *hooks : kDefaultHooks;
}
