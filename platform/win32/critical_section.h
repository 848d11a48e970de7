#pragma once

// Critical sections: re-entrant locks, as Win32's are, over std::recursive_mutex.

#include <mutex>
#include <optional>

namespace win32 {

// Usable between InitializeCriticalSection and DeleteCriticalSection.
struct CRITICAL_SECTION {
    std::optional<std::recursive_mutex> mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
// The owning thread may enter again; it leaves as often as it entered.
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
// Enters without waiting; false (nothing entered) while another thread holds it.
bool TryEnterCriticalSection(CRITICAL_SECTION* section);

}  // namespace win32
