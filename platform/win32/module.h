#pragma once

// The program file's path.

#include "platform/win32/types.h"

namespace win32 {

using HMODULE = void*;
using HINSTANCE = void*;

// The full path of the running program (null module: the process's own),
// with "/" separators as the host has them. Answers the characters copied
// without the terminator; a path that does not fit is cut to size - 1
// characters and answers size with ERROR_INSUFFICIENT_BUFFER. 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// Test seam: the program path GetModuleFileNameA answers; null restores the
// process's own.
void SetModuleFileNameForTest(const char* path);

}  // namespace win32
