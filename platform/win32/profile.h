#pragma once

// Profile strings: values in an INI file, as the Win32 calls read and write
// them (sections and keys ignore case, unknown lines are kept).

#include "platform/win32/types.h"

namespace win32 {

// Copies the value (or defaultValue when the file, section or key is
// missing) into buffer, cut to size - 1 characters; answers the characters
// copied. Listing sections or keys (a null section or key) is not offered:
// it answers the default.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);

// Sets the value, creating the file and the section when needed; a null
// value removes the key, a null key the whole section. The file is replaced
// whole (ReplaceFileContents). FALSE, with the file unchanged, on failure.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

}  // namespace win32
