#pragma once

// The application base: the main window, the video subsystem, the inactive
// flag, the splash and one pass of the message pump.

#include "platform/win32/window.h"

#include <string>

class VideoSubsystem;

// 0 boot failed; 1 boot succeeded, show the window; 3 boot succeeded, only
// activate the window.
using EntryReturnCode = int;

class MainAbstract {
public:
    MainAbstract() = default;
    virtual ~MainAbstract() = default;
    MainAbstract(const MainAbstract&) = delete;
    MainAbstract& operator=(const MainAbstract&) = delete;

    // 0 when no splash could be shown.
    virtual int ShowSplash();
    // Safe to call twice; always re-activates the main window.
    virtual void HideSplash();
    virtual EntryReturnCode Main_Entry(void* window);
    virtual int Run();
    virtual int Shutdown() = 0;
    virtual bool SetInactive(bool flag);
    virtual bool OnResize(int width, int height);

    // 1 when WM_QUIT was taken from the queue.
    int PumpMessages();
    // Data the game cannot go on without: the frame loop ends, and the
    // entry names what (the first such reason) and exits with status 2.
    void StopWithFailure(const std::string& what);

    win32::HWND window = nullptr;
    VideoSubsystem* video = nullptr;
    bool inactive = false;
    // What could not be read or started, when the boot or a screen failed.
    std::string failure;
};
