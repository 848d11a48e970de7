#pragma once

// The current user's registry: keys holding string values, kept in a small
// text file in the user's configuration folder. Key paths and value names
// ignore case; every change rewrites the file whole.

#include "platform/win32/types.h"

#include <string>

namespace win32 {

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using BYTE = uint8_t;

// The only root offered.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x1;
inline constexpr REGSAM KEY_SET_VALUE = 0x2;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
inline constexpr LONG ERROR_MORE_DATA = 234;

// The calls answer ERROR_SUCCESS or an error code, as the platform's do.
LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result,
                     DWORD* disposition);
// With data null only the size is answered; a buffer too small answers
// ERROR_MORE_DATA with the size needed. Strings are stored as given.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
// REG_SZ only.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegCloseKey(HKEY key);

// Test seam: the file the registry lives in; empty restores the user's.
void SetRegistryFile(const std::string& path);

}  // namespace win32
