#pragma once

// The basic value types of the Win32 calls this layer provides, with the
// platform's widths.

#include <cstdint>

// Macros, as other C libraries of the project (libjpeg) define them too: any
// other form would clash with theirs.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

namespace win32 {

using BOOL = int32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;
using HANDLE = void*;

// Longest path the program's own buffers hold, terminator included.
inline constexpr DWORD MAX_PATH = 260;

// Only ever passed as null by the program.
struct SECURITY_ATTRIBUTES;

}  // namespace win32
