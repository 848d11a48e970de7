/*
 * Keeps the window classes, the windows and one message queue per thread. CreateWindowExA needs a
 * registered class and answers the Window pointer itself as the handle, which the other calls look
 * up in gWindows before they use it. Posted messages pass through Enqueue into a thread's queue,
 * PeekMessageA takes them out, and DispatchMessageA hands them to SendMessageA, which calls the
 * window's procedure directly. While SDL windows exist, peeking and waiting also pump SDL's
 * events. gQueueLock guards gQueues alone.
 */
#include "platform/win32/messages.h"

#include "platform/win32/error.h"
#include "platform/win32/path.h"
#include "platform/win32/sdl_pump.h"
#include "platform/win32/sdl_window.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/thread.h"
#include "platform/win32/thread_queues.h"
#include "platform/win32/waitable.h"
#include "platform/win32/window_records.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {

namespace {

// The name is a copy, but the icon is borrowed from whoever registered the class.
struct ClassRecord {
    std::string name;
    WNDPROC procedure;
    HINSTANCE instance;
    const IconPicture* icon;
};

// Owns the window until DestroyWindow moves it to gDestroyed. The procedure is copied from the
// class, and thread selects the queue PostMessageA uses.
struct WindowRecord {
    std::unique_ptr<Window> window;
    WNDPROC procedure;
    std::string title;
    DWORD style;
    LONG_PTR userData;
    DWORD thread;
};

// Windows are made and used on one thread each; queues are reached from any.
std::vector<ClassRecord> gClasses;
std::vector<WindowRecord> gWindows;
// Destroyed windows wait here until the next window is made: a device may
// still hold a destroyed window until the program has shut it down. Kept
// past the end of the process, so SDL and the GL driver it loaded stay up
// until the very end.
std::vector<std::unique_ptr<Window>>& gDestroyed = *new std::vector<std::unique_ptr<Window>>();
// Kept past the end of the process too: a thread whose handle was closed
// may still be ending and dropping its queue.
std::mutex& gQueueLock = *new std::mutex();
std::map<DWORD, std::deque<MSG>>& gQueues = *new std::map<DWORD, std::deque<MSG>>();
WindowFactory gFactory = nullptr;
// The thread that made SDL windows: other threads' waits must not pump SDL.
std::atomic<DWORD> gSdlThread{0};
InputEventSink gInputSink = nullptr;
FramePumpCallback gFramePumpCallback = nullptr;

// Compares addresses without following the handle, so a stale one is simply not found. The answer
// points into gWindows and is good only until a window is added or erased.
WindowRecord* Find(HWND window) {
    for (WindowRecord& record : gWindows)
        if (record.window.get() == window) return &record;
    return nullptr;
}

ClassRecord* FindClass(const char* name) {
    if (!name) return nullptr;
    for (ClassRecord& record : gClasses)
        if (CompareNamesIgnoringCase(record.name, name) == 0) return &record;
    return nullptr;
}

// Posts to the thread's queue, made when the thread has none yet unless
// existing is set; then wakes the waits.
bool Enqueue(DWORD thread, const MSG& message, bool existing = false) {
    {
        std::lock_guard<std::mutex> hold(gQueueLock);
        auto queue = gQueues.find(thread);
        if (queue == gQueues.end()) {
            if (existing) return false;
            queue = gQueues.emplace(thread, std::deque<MSG>()).first;
        }
        queue->second.push_back(message);
    }
    // gQueueLock is already released, so the two locks are not nested here. The message is queued
    // before the wake, so a woken wait can see it.
    std::lock_guard<std::mutex> hold(Wait_Lock());
    Wait_WakeAll();
    return true;
}

// Looks at the calling thread's queue only; a thread without a queue counts as empty.
bool QueueEmpty() {
    std::lock_guard<std::mutex> hold(gQueueLock);
    const auto queue = gQueues.find(GetCurrentThreadId());
    return queue == gQueues.end() || queue->second.empty();
}

std::unique_ptr<Window> MakeSdlWindow(const char* title, DWORD style, DWORD exStyle, int x, int y,
                                      int32_t width, int32_t height) {
    const bool popup = (style & WS_POPUP) != 0;
    uint32_t flags = (style & WS_VISIBLE) ? 0 : SDL_WINDOW_HIDDEN;
    if (popup) {
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    } else {
        flags |= SDL_WINDOW_OPENGL;
    }
    // A default x makes y default too, whatever the caller passed for it.
    if (x == CW_USEDEFAULT) x = y = SdlWindow::kAnyPosition;
    return SdlWindow::Create(title, width, height, flags, x, y);
}

void SetIcon(Window& window, const IconPicture* icon) {
    // Windows of another type, such as a test's fakes, have no SDL window to put an icon on.
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (!sdl || !icon || !icon->pixels) return;
    // The surface borrows the pixels, four bytes each in rows without padding, and freeing it
    // leaves them alone. SDL_SetWindowIcon keeps its own copy, so the surface can go right after
    // it.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon->pixels), icon->width, icon->height, 32, icon->width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_SetWindowIcon(sdl->Native(), picture);
    SDL_FreeSurface(picture);
}

// SDL reports no tracking, so the minimum the procedure asks for becomes
// the SDL window's minimum size.
void ApplyMinimumSize(HWND window, DWORD style) {
    MINMAXINFO limits{};
    // The procedure runs inside this call and writes through the pointer in lParam, so limits is
    // filled in on return. It stays zero when the procedure ignores the message, and no minimum is
    // set then.
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    auto* sdl = dynamic_cast<SdlWindow*>(window);
    if (!sdl || limits.ptMinTrackSize.x <= 0 || limits.ptMinTrackSize.y <= 0) return;
    // An empty client rectangle grows to just the frame, so its extent is what the borders add.
    // With -8 and 8 as left and right, a minimum of 640 leaves 624 for SDL, which counts the
    // client area only.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = limits.ptMinTrackSize.x - (frame.right - frame.left);
    const int height = limits.ptMinTrackSize.y - (frame.bottom - frame.top);
    if (width > 0 && height > 0) SDL_SetWindowMinimumSize(sdl->Native(), width, height);
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        FindClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    gClasses.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc,
                        windowClass->hInstance,
                        static_cast<const IconPicture*>(windowClass->hIcon)});
    // Counted after the insertion, so the first class gets 0xC001.
    return static_cast<ATOM>(0xC000 + gClasses.size());
}

// Windows already made from the class keep working, since their records hold their own copy of the
// procedure.
BOOL UnregisterClassA(const char* className, HINSTANCE) {
    ClassRecord* record = FindClass(className);
    if (!record) return FALSE;
    // The pointer difference is the record's index, which turns it back into an iterator.
    gClasses.erase(gClasses.begin() + (record - gClasses.data()));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND, HMENU, HINSTANCE, void*) {
    // Frees the windows destroyed earlier, even if this call then fails. Devices that used them
    // must be shut down by now.
    gDestroyed.clear();
    const ClassRecord* windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    // The size asked for is that of the whole window: 656 wide with 16 of frame gives a client
    // width of 640. A size smaller than the frame still leaves one pixel.
    const int32_t clientWidth = std::max(1, width - (frame.right - frame.left));
    const int32_t clientHeight = std::max(1, height - (frame.bottom - frame.top));
    const char* title = windowName ? windowName : "";
    // SDL places the client area, so the position moves in by the frame: x 100 with a left edge of
    // -8 becomes 108. CW_USEDEFAULT is passed on unchanged so that MakeSdlWindow can recognise it.
    std::unique_ptr<Window> window =
        gFactory ? gFactory(title, style, clientWidth, clientHeight)
                 : MakeSdlWindow(title, style, exStyle, x == CW_USEDEFAULT ? x : x - frame.left,
                                 y - frame.top, clientWidth, clientHeight);
    if (!window) {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    if (!(style & WS_VISIBLE)) window->SetVisible(false);
    SetIcon(*window, windowClass->icon);
    // Taken before the pointer is moved into the record; the Window itself stays at the same
    // address.
    HWND handle = window.get();
    if (dynamic_cast<SdlWindow*>(handle)) gSdlThread = GetCurrentThreadId();
    gWindows.push_back(
        {std::move(window), windowClass->procedure, title, style, 0, GetCurrentThreadId()});
    // Must follow the insertion, because SendMessageA finds the procedure through gWindows. The
    // procedure therefore sees this handle before the caller does.
    ApplyMinimumSize(handle, style);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    if (!Find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent while the record still exists, so the procedure can still reach the window and its user
    // data. The lookup is repeated afterwards because the procedure may also add or erase records.
    SendMessageA(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed it already.
    WindowRecord* record = Find(window);
    if (!record) return TRUE;
    record->window->SetVisible(false);
    // Ownership moves out first; erasing the record would otherwise free the window at once.
    gDestroyed.push_back(std::move(record->window));
    gWindows.erase(gWindows.begin() + (record - gWindows.data()));
    return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

// A new style changes only the record, which WindowRecords_Style and WindowRecords_FirstCaptioned
// read; the SDL window is not restyled. An unknown window or another index answers 0.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = Find(window);
    if (!record) return 0;
    const LONG_PTR previous = GetWindowLongPtrA(window, index);
    if (index == GWL_USERDATA) record->userData = value;
    if (index == GWL_STYLE) record->style = static_cast<DWORD>(value);
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    const WindowRecord* record = Find(window);
    if (!record) return 0;
    if (index == GWL_USERDATA) return record->userData;
    if (index == GWL_STYLE) return record->style;
    return 0;
}

// Answers the title given at creation, cut to fit with its terminator: "Settings" with size 5
// gives "Sett" and 4. An unknown window gives an empty string.
int GetWindowTextA(HWND window, char* buffer, int size) {
    const WindowRecord* record = Find(window);
    if (!buffer || size <= 0) return 0;
    const std::string title = record ? record->title : "";
    const int count = std::min(static_cast<int>(title.size()), size - 1);
    title.copy(buffer, static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

// Without a window the message goes to the calling thread's own queue, which is made if needed.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD thread = GetCurrentThreadId();
    if (window) {
        const WindowRecord* record = Find(window);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        thread = record->thread;
    }
    Enqueue(thread, {window, message, wParam, lParam});
    return TRUE;
}

// Runs the procedure on the calling thread without using a queue. An unknown or already destroyed
// window answers 0, so messages still queued for it are dropped quietly when dispatched.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* record = Find(window);
    return record ? record->procedure(window, message, wParam, lParam) : 0;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT remove) {
    if (!message) return FALSE;
    // Done before gQueueLock is taken: a message posted during the translation locks it in
    // Enqueue, and one thread cannot lock a std::mutex twice.
    if (WindowRecords_AnySdl()) SdlPump_Translate(false);
    const DWORD thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> hold(gQueueLock);
    auto queue = gQueues.find(thread);
    if (queue == gQueues.end() || queue->second.empty()) return FALSE;
    *message = queue->second.front();
    // Without PM_REMOVE the message stays in front and the next call answers it again.
    if (remove & PM_REMOVE) queue->second.pop_front();
    return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// Messages without a window, such as WM_QUIT and those from PostThreadMessageA, reach no procedure
// here; the loop has to look at them before it dispatches.
LRESULT DispatchMessageA(const MSG* message) {
    return message ? SendMessageA(message->hwnd, message->message, message->wParam, message->lParam)
                   : 0;
}

// The queue is checked again after each pump, since an SDL event need not become a message.
BOOL WaitMessage() {
    while (QueueEmpty() && WindowRecords_AnySdl()) SdlPump_Translate(true);
    return TRUE;
}

// Joins the end of the queue, so messages posted earlier are read first.
void PostQuitMessage(int exitCode) {
    Enqueue(GetCurrentThreadId(), {nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Enqueue(thread, {nullptr, message, wParam, lParam}, true)) return TRUE;
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
}

// Gives the thread a queue so that PostThreadMessageA accepts its id. A queue that already exists
// keeps its messages.
void ThreadQueue_Open(DWORD thread) {
    std::lock_guard<std::mutex> hold(gQueueLock);
    gQueues.emplace(thread, std::deque<MSG>());
}

// Unread messages are dropped, and PostThreadMessageA fails for this id from here on unless a
// queue is made again.
void ThreadQueue_Close(DWORD thread) {
    std::lock_guard<std::mutex> hold(gQueueLock);
    gQueues.erase(thread);
}

bool ThreadQueue_CallerHasMessage() { return !QueueEmpty(); }

bool ThreadQueue_CallerOwnsSdlWindows() {
    // The thread id is compared first, so other threads do not walk gWindows. It stays set after
    // the last SDL window is gone, which is why the windows are checked too.
    return gSdlThread == GetCurrentThreadId() && WindowRecords_AnySdl();
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

BOOL SetForegroundWindow(HWND window) {
    if (!Find(window)) return FALSE;
    if (auto* sdl = dynamic_cast<SdlWindow*>(window)) SDL_RaiseWindow(sdl->Native());
    return TRUE;
}

// No update region is kept, so there is only the handle to check.
BOOL ValidateRgn(HWND window, void*) { return Find(window) ? TRUE : FALSE; }

// The whole client area is reported as needing paint, and the window handle doubles as the device
// context.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!Find(window) || !paint) return nullptr;
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    *paint = {window, FALSE, {0, 0, width, height}};
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return Find(window) ? TRUE : FALSE; }

void SetWindowFactory(WindowFactory factory) { gFactory = factory; }

void SetInputEventSink(InputEventSink sink) { gInputSink = sink; }

void SetFramePumpCallback(FramePumpCallback callback) { gFramePumpCallback = callback; }

void RunFramePumpCallback() {
    if (gFramePumpCallback) gFramePumpCallback();
}

HWND WindowRecords_FindSdl(uint32_t sdlWindowId) {
    for (WindowRecord& record : gWindows) {
        auto* sdl = dynamic_cast<SdlWindow*>(record.window.get());
        if (sdl && SDL_GetWindowID(sdl->Native()) == sdlWindowId) return sdl;
    }
    return nullptr;
}

// Records stay in creation order, so this is the oldest remaining window whose style has a
// caption.
HWND WindowRecords_FirstCaptioned() {
    for (WindowRecord& record : gWindows)
        if (record.style & WS_CAPTION) return record.window.get();
    return nullptr;
}

// Windows of other types do not count, so with only fakes open PeekMessageA and WaitMessage leave
// SDL alone.
bool WindowRecords_AnySdl() {
    return std::any_of(gWindows.begin(), gWindows.end(), [](const WindowRecord& record) {
        return dynamic_cast<SdlWindow*>(record.window.get()) != nullptr;
    });
}

DWORD WindowRecords_Style(HWND window) {
    const WindowRecord* record = Find(window);
    return record ? record->style : 0;
}

void WindowRecords_SendInput(const SDL_Event& event) {
    if (gInputSink) gInputSink(event);
}

}  // namespace win32
