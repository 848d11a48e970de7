#pragma once

// Files over POSIX with the Win32 calls' semantics. Every name goes through
// ResolvePath. Requests are synchronous: overlapped (asynchronous) requests
// are refused with ERROR_NOT_SUPPORTED.

#include "platform/win32/handle.h"
#include "platform/win32/types.h"

namespace win32 {

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;

// Accepted and ignored: POSIX files are not locked against other openers.
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// An asynchronous request; passing one makes a read or write fail.
struct OVERLAPPED {
    uintptr_t Internal;
    uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};

// Opens or creates a file; INVALID_HANDLE_VALUE on failure. The last error is
// ERROR_ALREADY_EXISTS when OPEN_ALWAYS or CREATE_ALWAYS found the file, else
// ERROR_SUCCESS. Other dispositions and FILE_FLAG_OVERLAPPED are refused;
// share modes and the other attribute flags are accepted and ignored.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Reads until bytesToRead or the end of the file; TRUE with 0 bytes at the end.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped);

// Low 32 bits of the size; the high ones go to sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// Moves the position; answers its low 32 bits (the high ones go back through
// distanceHigh when given), or INVALID_SET_FILE_POINTER with the position
// unchanged: before the start (ERROR_NEGATIVE_SEEK), or beyond 32 bits when
// distanceHigh is null (ERROR_INVALID_PARAMETER).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

}  // namespace win32
