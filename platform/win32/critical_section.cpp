/*
 * Critical section calls over a mutex that exists only from InitializeCriticalSection to
 * DeleteCriticalSection; entering, trying and leaving are valid only in between.
 */
#include "platform/win32/critical_section.h"

namespace win32 {

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->mutex.emplace(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) { section->mutex.reset(); }

void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex->unlock(); }

bool TryEnterCriticalSection(CRITICAL_SECTION* section) { return section->mutex->try_lock(); }

}  // namespace win32
