/*
 * Answers the path of the running program, taken from the /proc/self/exe link unless a test has
 * set one, and copies it into the caller's buffer with Win32 return values and error codes.
 */
#include "platform/win32/module.h"

#include "platform/win32/error.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace win32 {

namespace {

std::string gTestPath;

std::string ProcessPath() {
    char path[4096];
    // readlink writes no terminator, so the string is built from the length it returns.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    if (module || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string path = gTestPath.empty() ? ProcessPath() : gTestPath;
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The terminator needs room too: 10 characters fit size 11, while size 10 takes 9 and the
    // terminator.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

void SetModuleFileNameForTest(const char* path) { gTestPath = path ? path : ""; }

}  // namespace win32
