#pragma once

// File attributes, file search, the current directory and folder creation.
// Every name goes through ResolvePath.

#include "platform/win32/file.h"
#include "platform/win32/types.h"

namespace win32 {

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a file, with
// FILE_ATTRIBUTE_READONLY when its owner may not write it; INVALID_FILE_ATTRIBUTES
// when there is no such file.
DWORD GetFileAttributesA(const char* fileName);

// Copies the current directory (a host path) with its terminator and answers
// its length; when bufferLength is too small, answers the length the buffer
// needs and copies nothing. 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* pathName);

// Creates one folder: ERROR_ALREADY_EXISTS when it exists, ERROR_PATH_NOT_FOUND
// when its parent does not.
BOOL CreateDirectoryA(const char* pathName, SECURITY_ATTRIBUTES* securityAttributes);

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// What a search tells of each file it finds.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

// Starts a search for the files of one folder whose names match the last
// component of fileName ('*' any run of characters, '?' any one; letter case
// ignored; "*.*" matches every name). The folder's own "." and ".." entries
// are not reported. Fills findData with the first match, in an order that
// ignores case, and answers a handle for FindNextFileA and FindClose, or
// INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND).
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);

}  // namespace win32
