/*
 * Tests threads, their message queues and the waits on handles. The first test runs a worker that
 * waits on an event and its own queue at once, and steers it with posted messages and two events.
 * The second makes the same waits on the test's own thread, and the third lets a thread close the
 * handle its creator still holds.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/event.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "platform/win32/wait.h"

namespace win32 {
namespace {

// Waits for its event or its queue; counts the events (signalling counted
// for each), sums the messages' wParam and answers that sum once WM_QUIT
// arrives.
struct Waiter {
    HANDLE event = nullptr;
    HANDLE counted = nullptr;
    std::atomic<int> events{0};
};

DWORD WaitForEventsAndMessages(void* parameter) {
    auto* waiter = static_cast<Waiter*>(parameter);
    DWORD sum = 0;
    for (;;) {
        // With one handle, WAIT_OBJECT_0 means the event and WAIT_OBJECT_0 + 1 means the queue.
        // The event resets itself when the wait takes it, so one SetEvent is counted once.
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &waiter->event, FALSE, INFINITE, QS_ALLEVENTS);
        if (woken == WAIT_OBJECT_0) {
            ++waiter->events;
            SetEvent(waiter->counted);
            continue;
        }
        MSG message;
        // Empties the queue before waiting again. WM_QUIT ends the thread from inside this loop,
        // so an event still pending at that moment would go uncounted.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return sum;
            sum += static_cast<DWORD>(message.wParam);
        }
    }
}

TEST(ThreadTest, MessagesPostedAtOnceAreKeptAndTheEndSignalsTheHandle) {
    Waiter waiter;
    waiter.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    waiter.counted = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitForEventsAndMessages, &waiter, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    // Posted before the thread waits: the queue exists from the start.
    EXPECT_TRUE(PostThreadMessageA(id, WM_NULL, 5, 0));
    EXPECT_TRUE(PostThreadMessageA(id, WM_NULL, 7, 0));
    // The timeout shows that the thread's handle stays unsignalled while the thread runs.
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    SetEvent(waiter.event);
    // Waits until the event has been counted before WM_QUIT is posted; otherwise the worker could
    // meet the quit first and leave the count at 0.
    EXPECT_EQ(WaitForSingleObject(waiter.counted, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // The exit code is the sum of the posted wParams, 5 + 7 = 12.
    EXPECT_EQ(code, 12u);
    EXPECT_EQ(waiter.events.load(), 1);
    // The queue went with the thread.
    EXPECT_FALSE(PostThreadMessageA(id, WM_NULL, 0, 0));
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(CloseHandle(waiter.event));
    EXPECT_TRUE(CloseHandle(waiter.counted));
}

TEST(ThreadTest, WaitsAnswerTheFirstSignalledHandleOrTheQueueOrTheTimeOut) {
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 5), WAIT_TIMEOUT);
    SetEvent(events[1]);
    // Manual reset: stays set.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLEVENTS), WAIT_OBJECT_0 + 1);
    // With both events unset, only the posted message can end the next wait. The queue's index is
    // the handle count, hence WAIT_OBJECT_0 + 2.
    ResetEvent(events[1]);
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLEVENTS), WAIT_OBJECT_0 + 2);
    MSG message;
    // Drains the queue so that the last wait, which has no handles, can only time out.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLEVENTS), WAIT_TIMEOUT);

    // Bad handles, too many handles and "wait for all" fail.
    HANDLE closed = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    CloseHandle(closed);
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_FAILED);
    // The array holds just two handles, so the count must be refused before the handles are read.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, events, FALSE, 0), WAIT_FAILED);
    for (HANDLE event : events) CloseHandle(event);
}

DWORD CloseOwnHandle(void* parameter) {
    auto* handle = static_cast<std::atomic<HANDLE>*>(parameter);
    // The new thread may run before CreateThread has returned the handle to its creator, so it
    // spins until the handle is published.
    while (!handle->load()) {
    }
    // The handle is loaded before the close and the atomic is not touched afterwards, so the test
    // may return as soon as it sees the handle refused.
    return CloseHandle(handle->load()) ? 0 : 1;
}

TEST(ThreadTest, AThreadMayCloseItsOwnHandle) {
    std::atomic<HANDLE> handle{nullptr};
    HANDLE thread = CreateThread(nullptr, 0, CloseOwnHandle, &handle, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    handle = thread;
    // Once closed, the handle is refused.
    while (WaitForSingleObject(thread, 1) != WAIT_FAILED) {
    }
    EXPECT_FALSE(CloseHandle(thread));
}

}  // namespace
}  // namespace win32
