/*
 * Gives the application its default behaviour around one pass of the message queue.
 * StopWithFailure posts a quit, which PumpMessages takes from the queue and answers with 1, the
 * same way out as for other WM_QUIT messages.
 */
#include "framework/app/main_abstract.h"

#include "framework/app/movie_player.h"
#include "platform/win32/messages.h"

EntryReturnCode MainAbstract::Main_Entry(void* windowHandle) {
    window = static_cast<win32::HWND>(windowHandle);
    return 1;
}

int MainAbstract::Run() { return PumpMessages(); }

bool MainAbstract::SetInactive(bool flag) {
    inactive = flag;
    SetMoviePaused(flag);
    return flag;
}

bool MainAbstract::OnResize(int, int) { return false; }

void MainAbstract::StopWithFailure(const std::string& what) {
    // Later failures are often consequences, so the first reason stays.
    if (failure.empty()) failure = what;
    win32::PostQuitMessage(0);
}

int MainAbstract::PumpMessages() {
    // Sleeps until a message arrives instead of spinning while inactive.
    if (inactive) win32::WaitMessage();
    win32::RunFramePumpCallback();
    win32::MSG message{};
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
        if (message.message == win32::WM_QUIT) return 1;
        win32::TranslateMessage(&message);
        win32::DispatchMessageA(&message);
    }
    return 0;
}
