/*
 * Answers the Win32 folder calls with POSIX ones. A search is a snapshot: FindFirstFileA reads the
 * whole folder through Collect, which filters and sorts the entries, and keeps the list in a
 * Search object behind a handle. FindNextFileA then walks that list without touching the disk, and
 * FindClose drops it. Failures leave their code through SetLastError, and the return value only
 * says that something failed.
 */
#include "platform/win32/directory.h"

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

BOOL FailDirectoryCall(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// FILE_ATTRIBUTE_NORMAL stands only alone, when no other bit applies: a file of mode 0644 gives
// 0x80, one of mode 0444 gives 0x1 and a folder of mode 0555 gives 0x11.
DWORD AttributesOf(const struct stat& info) {
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Matches greedily and remembers only the last '*': star is its place in pattern, resume the place
// in name where its run ends. With "*ab" and "aab", the 'b' fails against the second 'a', so the
// run grows to one character and "ab" then matches the rest.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldNameCase(pattern[p]) == FoldNameCase(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // The last '*' takes one character more and the match restarts behind it. Earlier
            // stars need no second try, since the last one can absorb whatever they would have.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match an empty run; any other pattern left over means the name was too short,
    // as with "a?" and "a".
    return p == pattern.size();
}

struct Found {
    std::string name;
    DWORD attributes;
    uint64_t size;
    uint64_t writeTime;
};

// The list is complete before the handle exists and does not change afterwards. next is the index
// of the entry FindNextFileA hands out, so it is 1 once the first match has been given.
class Search : public HandleObject {
public:
    std::vector<Found> found;
    size_t next = 0;
};

// Search handles have a table of their own, apart from KernelObjects(), built on first use.
HandleTable& Searches() {
    static HandleTable table(2);
    return table;
}

// Moves the epoch from 1970 to 1601 before scaling to 100-nanosecond units: 1 second and 500
// nanoseconds after 1970 give 11644473601 * 10000000 + 5.
uint64_t FileTimeOf(const timespec& time) {
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    return static_cast<uint64_t>((time.tv_sec + kSecondsFrom1601To1970) * 10000000 +
                                 time.tv_nsec / 100);
}

void Fill(const Found& found, WIN32_FIND_DATAA& data) {
    data.dwFileAttributes = found.attributes;
    data.ftLastWriteTime = {static_cast<DWORD>(found.writeTime),
                            static_cast<DWORD>(found.writeTime >> 32)};
    // The casts keep the low 32 bits, so a size of 0x100000005 is reported as high 1, low 5.
    data.nFileSizeHigh = static_cast<DWORD>(found.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(found.size);
    // The copy includes the terminator and fits cFileName because Collect drops names of MAX_PATH
    // characters or more.
    std::memcpy(data.cFileName, found.name.c_str(), found.name.size() + 1);
}

// The entries of directory whose names match pattern; false when the
// directory cannot be read.
bool Collect(const std::string& directory, std::string_view pattern, std::vector<Found>& found) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        struct stat info;
        // The name tests come first, so only matching entries cost a stat. The stat is relative to
        // the open folder and follows symbolic links; an entry it fails for, such as one deleted
        // meanwhile or a dangling link, is left out without failing the search.
        if (name == "." || name == ".." || name.size() >= MAX_PATH ||
            !WildcardMatch(pattern, name) || fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) {
            continue;
        }
        found.push_back({std::string(name), AttributesOf(info), static_cast<uint64_t>(info.st_size),
                         FileTimeOf(info.st_mtim)});
    }
    closedir(dir);
    // readdir promises no order, so the sort is what makes results repeatable.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return NameOrderLess(a.name, b.name); });
    return true;
}

}  // namespace

DWORD GetFileAttributesA(const char* fileName) {
    struct stat info;
    if (!fileName || stat(ResolvePath(fileName).c_str(), &info) != 0) {
        SetLastError(fileName ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(info);
}

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData) {
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string_view text = fileName;
    const size_t separator = text.find_last_of("/\\");
    const std::string folder =
        separator == std::string_view::npos ? "." : std::string(text.substr(0, separator + 1));
    std::string_view pattern = text.substr(separator == std::string_view::npos ? 0 : separator + 1);
    // Taken literally, "*.*" would miss names without a dot.
    if (pattern == "*.*") pattern = "*";

    auto search = std::make_unique<Search>();
    if (!Collect(ResolvePath(folder.c_str()), pattern, search->found)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (search->found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Fill(search->found[0], *findData);
    // Has to happen before the move below, which leaves search empty.
    search->next = 1;
    const HANDLE handle = Searches().Add(std::move(search));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
    Search* search = Searches().FindAs<Search>(findFile);
    if (!search || !findData)
        return FailDirectoryCall(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    // next stays put here, so further calls at the end keep failing the same way.
    if (search->next >= search->found.size()) return FailDirectoryCall(ERROR_NO_MORE_FILES);
    Fill(search->found[search->next++], *findData);
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    return Searches().Remove(findFile) ? TRUE : FailDirectoryCall(ERROR_INVALID_HANDLE);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
        SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    const size_t length = std::strlen(cwd);
    // Counts the terminator, the answer for a buffer that is too small; on a copy it drops to the
    // bare length. For a path of 7 characters, a buffer of 8 is filled and gives 7, while one of 7
    // is left alone and gives 8.
    DWORD result = static_cast<DWORD>(length + 1);
    if (buffer && length < bufferLength) {
        std::memcpy(buffer, cwd, length + 1);
        result = static_cast<DWORD>(length);
    }
    std::free(cwd);
    return result;
}

BOOL SetCurrentDirectoryA(const char* pathName) {
    if (!pathName) return FailDirectoryCall(ERROR_INVALID_PARAMETER);
    if (chdir(ResolvePath(pathName).c_str()) != 0) {
        // ErrorFromErrno would turn ENOTDIR into ERROR_PATH_NOT_FOUND, so this case is picked out
        // first.
        return FailDirectoryCall(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL CreateDirectoryA(const char* pathName, SECURITY_ATTRIBUTES* /*securityAttributes*/) {
    if (!pathName) return FailDirectoryCall(ERROR_INVALID_PARAMETER);
    const std::string hostPath = ResolvePath(pathName);
    if (mkdir(hostPath.c_str(), 0777) != 0) {
        // For mkdir, ENOENT means a missing parent, which ErrorFromErrno would report as
        // ERROR_FILE_NOT_FOUND.
        return FailDirectoryCall(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                     : ErrorFromErrno(errno));
    }
    ForgetParentListing(hostPath);
    return TRUE;
}

}  // namespace win32
