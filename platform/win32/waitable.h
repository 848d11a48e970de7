#pragma once

// What the waits of wait.h wait on. Events and threads change their signal
// under one lock shared by every wait, and wake all waits to look again;
// posting a thread message wakes them too.

#include "platform/win32/handle_table.h"

#include <condition_variable>
#include <mutex>

namespace win32 {

class Waitable : public HandleObject {
public:
    // Called with Wait_Lock() held: whether the object is signalled; an
    // auto-reset object clears its signal as it answers true.
    virtual bool TakeSignal() = 0;
};

std::mutex& Wait_Lock();
// Call with Wait_Lock() held, after changing a signal.
void Wait_WakeAll();

}  // namespace win32
