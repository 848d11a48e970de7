/*
 * Pairs a Win32 critical section with an atomic count, so GetLockCount answers without entering
 * the section.
 */
#include "framework/services/critical_section.h"

#include <new>

CriticalSection* CriticalSection::Create() { return new (std::nothrow) CriticalSection(); }

CriticalSection::CriticalSection() { win32::InitializeCriticalSection(&section_); }

CriticalSection::~CriticalSection() { win32::DeleteCriticalSection(&section_); }

bool CriticalSection::Lock() {
    // Raised before the wait, so a thread still blocked in Lock is counted as well as the one
    // inside.
    ++lockCount_;
    win32::EnterCriticalSection(&section_);
    return true;
}

bool CriticalSection::TryLock() {
    ++lockCount_;
    if (win32::TryEnterCriticalSection(&section_)) return true;
    --lockCount_;
    return false;
}

bool CriticalSection::Unlock() {
    win32::LeaveCriticalSection(&section_);
    --lockCount_;
    return true;
}

int CriticalSection::GetLockCount() { return lockCount_.load(); }
