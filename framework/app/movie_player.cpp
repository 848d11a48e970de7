#include "framework/app/movie_player.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/d3d9/device_cache.h"
#include "framework/app/movie_textures.h"
#include "platform/movie/bink.h"
#include "platform/win32/event.h"
#include "platform/win32/handle.h"
#include "platform/win32/messages.h"
#include "platform/win32/timer.h"

namespace {

constexpr int kPaused = 1;
constexpr int kPlaying = 2;
constexpr int kIdle = 3;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

const MoviePlayerHooks kDefaultHooks = {RwDxDevice_GetUncached, nullptr};

struct Player {
    bool initialised = false;
    win32::HWND window = nullptr;
    std::atomic<int> state{kIdle};
    std::thread thread;
    std::atomic<bool> threadEnded{false};
    // Signalled once the movie is open or failed to open.
    win32::HANDLE startEvent = nullptr;
    bool startSeen = false;
    // Signalled by the movie thread for each new picture and when it ends.
    win32::HANDLE frameEvent = nullptr;
    win32::HANDLE quitEvent = nullptr;
    std::atomic<bink::HBINK> movie{nullptr};
    std::string path;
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

// Decodes each frame when it falls due, until the last frame or a quit. The
// events stay open until the thread has been waited for.
void MovieThread(std::string path, win32::HANDLE started, win32::HANDLE framed,
                 win32::HANDLE quit) {
    bink::HBINK movie = bink::BinkOpen(path.c_str(), 0);
    if (movie) {
        gPlayer.movie = movie;
        gPlayer.state = kPlaying;
    }
    win32::SetEvent(started);
    while (movie) {
        const uint32_t wait = bink::BinkWaitMilliseconds(movie);
        if (wait > 0) {
            if (win32::WaitForSingleObject(quit, wait) == win32::WAIT_OBJECT_0) break;
            continue;
        }
        if (bink::BinkDoFrame(movie) == 0) win32::SetEvent(framed);
        if (movie->FrameNum >= movie->Frames) break;
        bink::BinkNextFrame(movie);
    }
    gPlayer.threadEnded = true;
    win32::SetEvent(framed);
}

void CloseEvent(win32::HANDLE* event) {
    if (*event) win32::CloseHandle(*event);
    *event = nullptr;
}

// The movie thread has ended or is told to: wait for it, then release what
// the movie held on both sides.
void CloseMovie() {
    if (!gPlayer.thread.joinable()) return;
    win32::SetEvent(gPlayer.quitEvent);
    gPlayer.thread.join();
    if (gPlayer.texturesMade) MovieTextureSet_Destroy(&gPlayer.textures);
    gPlayer.texturesMade = false;
    MovieContext_Close(&gPlayer.context);
    bink::BinkClose(gPlayer.movie.exchange(nullptr));
    CloseEvent(&gPlayer.startEvent);
    CloseEvent(&gPlayer.frameEvent);
    CloseEvent(&gPlayer.quitEvent);
    gPlayer.path.clear();
    gPlayer.state = kIdle;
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
    MovieTextureSet_Draw(textures, 0.0f, 0.0f,
                         static_cast<float>(viewport.Width) / static_cast<float>(movie->Width),
                         static_cast<float>(viewport.Height) / static_cast<float>(movie->Height),
                         1.0f);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

}  // namespace

void MovieInit(win32::HWND window) {
    if (gPlayer.initialised) return;
    gPlayer.initialised = true;
    gPlayer.window = window;
    gPlayer.state = kIdle;
    Movie_FillSurfaceTypes(gPlayer.surfaceTypes);
}

void MovieShutdown() {
    CloseMovie();
    gPlayer.initialised = false;
    gPlayer.window = nullptr;
    gPlayer.state = kIdle;
}

bool PlayMovie(const char* path) {
    if (!gPlayer.initialised) return false;
    CloseMovie();
    ValidateWindow();
    bink::BinkSetSoundSystem(gPlayer.hooks.sound ? gPlayer.hooks.sound() : nullptr);
    gPlayer.path = path ? path : "";
    gPlayer.threadEnded = false;
    gPlayer.startSeen = false;
    gPlayer.startEvent = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    gPlayer.frameEvent = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    gPlayer.quitEvent = win32::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (gPlayer.startEvent && gPlayer.frameEvent && gPlayer.quitEvent) {
        gPlayer.thread = std::thread(MovieThread, gPlayer.path, gPlayer.startEvent,
                                     gPlayer.frameEvent, gPlayer.quitEvent);
        return true;
    }
    CloseEvent(&gPlayer.startEvent);
    CloseEvent(&gPlayer.frameEvent);
    CloseEvent(&gPlayer.quitEvent);
    return false;
}

int GetMovieStatus() {
    if (gPlayer.startEvent && !gPlayer.startSeen) {
        if (win32::WaitForSingleObject(gPlayer.startEvent, 0) != win32::WAIT_OBJECT_0) return 1;
        gPlayer.startSeen = true;
    }
    if (gPlayer.threadEnded) CloseMovie();
    const int state = gPlayer.state;
    return gPlayer.thread.joinable() || state == kPaused || state == kPlaying ? 2 : 0;
}

bool StopMovie() {
    CloseMovie();
    ValidateWindow();
    return true;
}

void SetMoviePaused(bool paused) {
    bink::HBINK movie = gPlayer.movie;
    if (!movie) return;
    if (paused && gPlayer.state == kPlaying) {
        bink::BinkPause(movie, 1);
        gPlayer.state = kPaused;
    } else if (!paused && gPlayer.state == kPaused) {
        bink::BinkPause(movie, 0);
        gPlayer.state = kPlaying;
    }
}

void WaitForMovie(uint32_t milliseconds) {
    if (!gPlayer.thread.joinable()) {
        win32::Sleep(milliseconds);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end && !gPlayer.threadEnded;
         now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        if (win32::WaitForSingleObject(gPlayer.frameEvent, static_cast<win32::DWORD>(left)) !=
            win32::WAIT_OBJECT_0)
            break;
        if (!PresentNewestPicture()) {
            CloseMovie();
            return;
        }
    }
}

void SetMoviePlayerHooks(const MoviePlayerHooks* hooks) {
    gPlayer.hooks = hooks ? *hooks : kDefaultHooks;
}
