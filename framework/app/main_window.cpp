/*
 * Creates the main window and turns its messages into calls on the application stored in the
 * window's user data. Minimising, losing activation, dragging and menus pause the application;
 * size changes are stored and passed to OnResize. gMain holds the window and two flags that tell a
 * pause caused by dragging from other pauses. The class must be registered with MyRegisterClass
 * before CreateMainWindow can use it. Messages can arrive before an application is attached, so
 * the handlers check for null.
 */
#include "framework/app/main_window.h"

#include "engine/core/image/surface.h"
#include "framework/app/main_framework.h"
#include "framework/app/movie_player.h"
#include "framework/app/pictures.h"
#include "framework/app/video_subsystem.h"
#include "framework/app/window_fit.h"
#include "platform/win32/system_metrics.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kMainClass[] = "Vell::MainWindow";

// The window CreateMainWindow made and what its messages left; a new main
// window starts them again.
struct MainWindowState {
    win32::HWND window = nullptr;
    bool maximised = false;
    bool dragPause = false;
};

MainWindowState gMain;

MainAbstract* ApplicationOf(win32::HWND window) {
    return reinterpret_cast<MainAbstract*>(win32::GetWindowLongPtrA(window, win32::GWL_USERDATA));
}

void EndDragPause(MainAbstract* app) {
    // Lifts only a pause that a drag or menu began, so a click or resize does not wake an
    // application paused for another reason.
    if (!gMain.dragPause) return;
    gMain.dragPause = false;
    if (app) app->SetInactive(false);
}

// Keeps the client area at 4:3 while a window edge is dragged.
void KeepFourToThree(win32::WPARAM edge, win32::RECT& rect) {
    // The rectangle is the whole window, so frame and caption are taken off before the ratio is
    // applied and added back after. With a frame of 16 x 39, a window 816 wide has a client width
    // of 800, a client height of 600 and a total height of 639.
    const int fx = MainWindowFrameWidth();
    const int fy = MainWindowFrameHeight();
    const int cw = rect.right - rect.left - fx;
    const int ch = rect.bottom - rect.top - fy;
    switch (edge) {
        case win32::WMSZ_LEFT:
        case win32::WMSZ_RIGHT:
        case win32::WMSZ_BOTTOMLEFT:
        case win32::WMSZ_BOTTOMRIGHT:
            rect.bottom = rect.top + FourToThreeHeight(cw) + fy;
            break;
        case win32::WMSZ_TOP:
        // Dragging a horizontal edge sets the height, so the width follows by moving the right
        // edge.
        case win32::WMSZ_BOTTOM:
            rect.right = rect.left + FourToThreeWidth(ch) + fx;
            break;
        // The top corners move the top edge instead, which keeps the bottom, away from the
        // pointer, in place.
        case win32::WMSZ_TOPLEFT:
        case win32::WMSZ_TOPRIGHT:
            rect.top = rect.bottom - FourToThreeHeight(cw) - fy;
            break;
        default:
            break;
    }
}

void SetMinimumTrackSize(win32::HWND window, win32::MINMAXINFO* limits) {
    char title[8] = {};
    // The buffer takes at most seven characters and a terminator; only the first four are
    // compared.
    win32::GetWindowTextA(window, title, sizeof title);
    const bool ours = std::strncmp(title, "Vell", 4) == 0;
    limits->ptMinTrackSize = {(ours ? 800 : 320) + MainWindowFrameWidth(),
                              (ours ? 600 : 240) + MainWindowFrameHeight()};
}

void Paint(win32::HWND window, MainAbstract* app) {
    win32::PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even when nothing is drawn: they mark the window as painted, and
    // without them Windows would keep sending WM_PAINT.
    win32::BeginPaint(window, &paint);
    // A playing movie draws the window itself.
    if (GetMovieStatus() == 0 && app && app->video && app->video->GetFrameRaster())
        RwSurface_Show(app->video->GetFrameRaster(), window, 0);
    win32::EndPaint(window, &paint);
}

}  // namespace

int MainWindowFrameWidth() { return 2 * win32::GetSystemMetrics(win32::SM_CXFRAME); }

int MainWindowFrameHeight() {
    return 2 * win32::GetSystemMetrics(win32::SM_CYFRAME) +
           win32::GetSystemMetrics(win32::SM_CYCAPTION);
}

const win32::IconPicture* ProgramIcon() {
    // Static because the icon keeps a pointer into these pixels, and declared first because the
    // icon is built from them.
    static const std::vector<uint32_t> pixels = DrawIconPicture();
    static const win32::IconPicture icon{kIconSize, kIconSize, pixels.data()};
    return &icon;
}

win32::ATOM MyRegisterClass(win32::HINSTANCE instance) {
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = win32::CS_HREDRAW | win32::CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kMainClass;
    windowClass.hIcon = const_cast<win32::IconPicture*>(ProgramIcon());
    windowClass.hIconSm = windowClass.hIcon;
    return win32::RegisterClassExA(&windowClass);
}

bool CreateMainWindow(win32::HINSTANCE instance, int) {
    const int width = GetStoredWindowWidth();
    const int height = GetStoredWindowHeight();
    // Centres the client area: 800 x 600 on a 1920 x 1080 screen starts at (560, 240).
    // AdjustWindowRect then grows the rectangle outwards by frame and caption.
    const int left = (win32::GetSystemMetrics(win32::SM_CXSCREEN) - width) / 2;
    const int top = (win32::GetSystemMetrics(win32::SM_CYSCREEN) - height) / 2;
    win32::RECT rect{left, top, left + width, top + height};
    win32::AdjustWindowRect(&rect, win32::WS_OVERLAPPEDWINDOW, FALSE);
    // Reset before creation, since MainWindowProc already receives messages while CreateWindowExA
    // runs and may set these flags.
    gMain = {};
    gMain.window = win32::CreateWindowExA(
        0, kMainClass, kProgramTitle, win32::WS_OVERLAPPEDWINDOW, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    win32::SetMetricsWindow(gMain.window);
    return gMain.window != nullptr;
}

// The handle stays in gMain after the window is destroyed, so it is checked on each call.
win32::HWND GetMainWindow() { return win32::IsWindow(gMain.window) ? gMain.window : nullptr; }

win32::LRESULT MainWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                              win32::LPARAM lParam) {
    MainAbstract* app = ApplicationOf(window);
    switch (message) {
        case win32::WM_DESTROY:
            if (window == gMain.window) win32::SetMetricsWindow(nullptr);
            win32::PostQuitMessage(0);
            return 0;
        case win32::WM_SIZE:
            // SIZE_RESTORED also arrives during ordinary resizing, so the flag singles out the
            // return from a maximised window. Either change ends a drag pause.
            if (wParam == win32::SIZE_MAXIMIZED) {
                gMain.maximised = true;
                EndDragPause(app);
            } else if (gMain.maximised && wParam == win32::SIZE_RESTORED) {
                gMain.maximised = false;
                EndDragPause(app);
            }
            if (!app) return 0;
            if (wParam == win32::SIZE_MINIMIZED || wParam == win32::SIZE_MAXHIDE) {
                app->SetInactive(true);
            } else if (win32::LOWORD(static_cast<uintptr_t>(lParam)) != 0 &&
                       win32::HIWORD(static_cast<uintptr_t>(lParam)) != 0) {
                // The client width is in the low word and the height in the high word: 0x02580320
                // is 800 x 600. Empty sizes never get stored.
                StoreWindowSize(win32::LOWORD(static_cast<uintptr_t>(lParam)),
                                win32::HIWORD(static_cast<uintptr_t>(lParam)));
                win32::RECT client{};
                win32::GetClientRect(window, &client);
                app->OnResize(client.right, client.bottom);
            }
            return 0;
        case win32::WM_ACTIVATE:
            if (app)
                app->SetInactive(win32::LOWORD(wParam) == win32::WA_INACTIVE ||
                                 win32::HIWORD(wParam) != 0);
            return 0;
        case win32::WM_PAINT:
            Paint(window, app);
            return 0;
        case win32::WM_GETMINMAXINFO:
            SetMinimumTrackSize(window, reinterpret_cast<win32::MINMAXINFO*>(lParam));
            return 0;
        case win32::WM_NCLBUTTONUP:
        case win32::WM_LBUTTONDOWN:
        case win32::WM_RBUTTONDOWN:
            EndDragPause(app);
            return 0;
        case win32::WM_ENTERMENULOOP:
        // Windows runs its own message loop while a window is dragged or a menu is open, so the
        // application is paused until EndDragPause.
        case win32::WM_ENTERSIZEMOVE:
            if (app) app->SetInactive(true);
            gMain.dragPause = true;
            return 0;
        case win32::WM_SIZING:
            KeepFourToThree(wParam, *reinterpret_cast<win32::RECT*>(lParam));
            // TRUE tells Windows that the rectangle was handled, so the corrected size is used for
            // the drag.
            return TRUE;
        case win32::WM_EXITSIZEMOVE:
            // The resize is applied while still paused, before frames resume.
            if (app && app->video) app->OnResize(app->video->GetWidth(), app->video->GetHeight());
            EndDragPause(app);
            return 0;
        case win32::WM_DEVMODECHANGE:
        case win32::WM_POWER:
        case win32::WM_DISPLAYCHANGE:
        case win32::WM_EXITMENULOOP:
        case win32::WM_POWERBROADCAST:
        case win32::WM_DEVICECHANGE:
            return 0;
        default:
            return win32::DefWindowProcA(window, message, wParam, lParam);
    }
}
