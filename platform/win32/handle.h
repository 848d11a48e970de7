#pragma once

// Handles of the objects this layer creates, and their release.

#include "platform/win32/types.h"

namespace win32 {

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Releases a file (or any other object CreateXxx answered a handle for).
BOOL CloseHandle(HANDLE object);

}  // namespace win32
