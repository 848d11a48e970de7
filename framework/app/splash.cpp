/*
 * Puts a borderless topmost picture window in the middle of the screen and takes it down again.
 * ShowSplash draws the pixels, registers the window class and creates the window; HideSplash
 * releases whatever of these exists. Both share the file's globals with the painting code, which
 * the window procedure also calls on WM_PAINT.
 */
#include "framework/app/splash.h"

#include "framework/app/pictures.h"

#include "framework/app/main_abstract.h"
#include "framework/app/main_window.h"
#include "platform/win32/sdl_window.h"
#include "platform/win32/system_metrics.h"

#include <SDL.h>

#include <memory>

namespace {

constexpr char kSplashClass[] = "Vell::Splash";

win32::HWND gSplash = nullptr;
bool gSplashClass = false;
std::unique_ptr<std::vector<uint32_t>> gPicture;

void PaintSplash(win32::HWND window) {
    auto* sdl = dynamic_cast<win32::SdlWindow*>(window);
    SDL_Surface* surface = sdl ? SDL_GetWindowSurface(sdl->Native()) : nullptr;
    if (!surface || !gPicture) return;
    // The surface borrows gPicture's pixels instead of copying them, so the vector must outlive
    // it; a row is four bytes per pixel.
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(gPicture->data(), kSplashWidth, kSplashHeight, 32,
                                           kSplashWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_BlitSurface(picture, nullptr, surface, nullptr);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(sdl->Native());
}

}  // namespace

win32::LRESULT SplashWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                win32::LPARAM lParam) {
    if (message != win32::WM_PAINT) return win32::DefWindowProcA(window, message, wParam, lParam);
    win32::PAINTSTRUCT paint{};
    win32::BeginPaint(window, &paint);
    PaintSplash(window);
    win32::EndPaint(window, &paint);
    return 0;
}

int MainAbstract::ShowSplash() {
    // Drawn before the window exists, because PaintSplash shows nothing without the picture.
    gPicture = std::make_unique<std::vector<uint32_t>>(DrawSplashPicture());
    win32::WNDCLASSEXA splashClass{};
    splashClass.cbSize = sizeof splashClass;
    splashClass.lpfnWndProc = SplashWindowProc;
    splashClass.lpszClassName = kSplashClass;
    splashClass.hIcon = const_cast<win32::IconPicture*>(ProgramIcon());
    if (!win32::RegisterClassExA(&splashClass)) {
        gPicture.reset();
        return 0;
    }
    gSplashClass = true;
    const int left = (win32::GetSystemMetrics(win32::SM_CXSCREEN) - kSplashWidth) / 2;
    const int top = (win32::GetSystemMetrics(win32::SM_CYSCREEN) - kSplashHeight) / 2;
    gSplash = win32::CreateWindowExA(
        win32::WS_EX_STATICEDGE | win32::WS_EX_TOOLWINDOW | win32::WS_EX_TOPMOST, kSplashClass, "",
        win32::WS_POPUP | win32::WS_VISIBLE, left, top, kSplashWidth, kSplashHeight, nullptr,
        nullptr, nullptr, nullptr);
    // Painted at once, so the picture does not wait for a message loop to deliver WM_PAINT.
    if (gSplash) PaintSplash(gSplash);
    return gSplash ? 1 : 0;
}

void MainAbstract::HideSplash() {
    // The window goes before its class, since a class with living windows cannot be unregistered.
    // Each step checks its own global, so this also cleans up after a failed ShowSplash and may be
    // called twice.
    if (gSplash) win32::DestroyWindow(gSplash);
    gSplash = nullptr;
    if (gSplashClass) win32::UnregisterClassA(kSplashClass, nullptr);
    gSplashClass = false;
    gPicture.reset();
    if (window) win32::SetForegroundWindow(window);
}
