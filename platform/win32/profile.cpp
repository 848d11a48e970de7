/*
 * Reads and writes single values of INI files: the file is loaded whole, parsed into lines and,
 * for a write, put back whole. Both calls go through ReadProfile, which keeps a missing file
 * (empty text) apart from an unreadable one (no value). A read answers the default in both cases,
 * while a write starts a new file for the first and refuses the second. Nothing is kept between
 * calls.
 */
#include "platform/win32/profile.h"

#include "platform/win32/error.h"
#include "platform/win32/file_replace.h"
#include "platform/win32/path.h"
#include "platform/win32/profile_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace win32 {

namespace {

// Far above any settings file; a larger one is not ours to rewrite.
constexpr size_t kLargestProfile = 1 << 20;

// The file's bytes; empty when it does not exist; none when it cannot be read
// whole.
std::optional<std::string> ReadProfile(const char* fileName) {
    const std::string path = ResolvePath(fileName);
    if (path.empty()) return std::nullopt;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    std::string bytes;
    char chunk[4096];
    size_t got = 0;
    // A file over the limit ends the loop at most one chunk past it; the size test after the loop
    // then answers none instead of a cut text.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kLargestProfile)
        bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || bytes.size() > kLargestProfile) return std::nullopt;
    return bytes;
}

DWORD CopyOut(const std::string& value, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // One place is kept for the terminator: a value of 5 characters in a buffer of 4 gives 3
    // characters and answers 3.
    const size_t count = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName) {
    std::string value = defaultValue ? defaultValue : "";
    // For a default of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    value.erase(value.find_last_not_of(" \t") + 1);
    if (section && key) {
        const std::optional<std::string> bytes = ReadProfile(fileName);
        if (bytes) {
            if (auto found = ProfileText::Parse(*bytes).Find(section, key)) value = *found;
        }
    }
    return CopyOut(value, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::optional<std::string> bytes = ReadProfile(fileName);
    if (!bytes) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ProfileText text = ProfileText::Parse(*bytes);
    if (!key) {
        text.RemoveSection(section);
    } else if (!value) {
        text.RemoveKey(section, key);
    } else {
        text.Set(section, key, value);
    }
    const std::string updated = text.Text();
    return ReplaceFileContents(fileName, updated.data(), updated.size());
}

}  // namespace win32
