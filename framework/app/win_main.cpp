#include "framework/app/win_main.h"

#include "framework/app/main_framework.h"
#include "framework/app/main_window.h"
#include "framework/app/movie_player.h"
#include "platform/win32/message_box.h"

#include <cstdio>

namespace {

// One line for whoever started the program, and a box for the player.
void ReportFailure(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kProgramTitle, what.c_str());
    win32::MessageBoxA(nullptr, what.c_str(), kProgramTitle, win32::MB_OK | win32::MB_ICONERROR);
}

// Destroying the main window posts the WM_QUIT that ends a message loop. The
// loops have ended already; left queued, it would end a restart's logo wait
// as the player quitting.
void DestroyMainWindow(win32::HWND window) {
    win32::DestroyWindow(window);
    win32::MSG message;
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    }
}

}  // namespace

int WinMain(win32::HINSTANCE instance, win32::HINSTANCE, const char* commandLine, int showCommand) {
    MyRegisterClass(instance);
    for (;;) {
        MainFramework* app = CreateMainFramework(commandLine);
        if (!app) return -1;
        app->ShowSplash();
        if (!CreateMainWindow(instance, showCommand)) {
            app->HideSplash();
            delete app;
            ReportFailure("the main window could not be opened (no display?)");
            return 1;
        }
        win32::HWND window = GetMainWindow();
        win32::SetWindowLongPtrA(window, win32::GWL_USERDATA, reinterpret_cast<intptr_t>(app));
        MovieInit(window);
        const EntryReturnCode entry = app->Main_Entry(window);
        app->HideSplash();
        if (entry == 0) {
            app->Shutdown();
            // Quitting during the logo leaves nothing to report.
            if (!app->failure.empty()) ReportFailure(app->failure);
            MovieShutdown();
            DestroyMainWindow(window);
            delete app;
            return 2;
        }
        if (entry == 1) win32::ShowWindow(window, showCommand);
        if (entry == 1 || entry == 3)
            win32::SendMessageA(window, win32::WM_ACTIVATE, win32::WA_ACTIVE, 0);
        win32::ValidateRgn(window, nullptr);
        app->Run();
        MovieShutdown();
        DestroyMainWindow(window);
        const int restart = app->Shutdown();
        const std::string failure = app->failure;
        delete app;
        if (!failure.empty()) {
            ReportFailure(failure);
            return 2;
        }
        if (restart != 1) return 0;
    }
}
