#pragma once

// The program's one lock type: re-entrant on its thread, with a count of the
// Lock calls not yet matched, which teardown code polls from other threads.

#include "platform/win32/critical_section.h"

#include <atomic>

class CriticalSection {
public:
    static CriticalSection* Create();

    CriticalSection();
    virtual ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    virtual bool Lock();
    virtual bool Unlock();
    virtual int GetLockCount();
    // Lock without waiting: false, nothing taken, while another thread holds it.
    bool TryLock();

private:
    win32::CRITICAL_SECTION section_;
    std::atomic<int32_t> lockCount_{0};
};

// Holds a critical section for the rest of a scope.
class CriticalSectionHold {
public:
    explicit CriticalSectionHold(CriticalSection& section) : section_(section) { section_.Lock(); }
    ~CriticalSectionHold() { section_.Unlock(); }
    CriticalSectionHold(const CriticalSectionHold&) = delete;
    CriticalSectionHold& operator=(const CriticalSectionHold&) = delete;

private:
    CriticalSection& section_;
};
