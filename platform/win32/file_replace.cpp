/*
 * Writes the new contents to a sibling file, flushes it, renames it over the target and flushes
 * the folder, in that order. The helpers report failure through their result and errno, which
 * ReplaceFileContents turns into the last error.
 */
#include "platform/win32/file_replace.h"

#include "platform/win32/error.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace win32 {

namespace {

// Negative means no limit. It is shared by all threads without a lock, so it must not change while
// a replacement is running.
int64_t failAfterBytes = -1;

BOOL FailWithErrno() {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

// What the test seam still lets through; real writes have no limit.
size_t Allowance(size_t offset, size_t count) {
    if (failAfterBytes < 0) return count;
    const size_t limit = static_cast<size_t>(failAfterBytes);
    // With a limit of 10, offset 8 and count 5, 2 bytes pass; at offset 10 none do, and WriteAll
    // reports ENOSPC.
    return offset >= limit ? 0 : std::min(count, limit - offset);
}

bool WriteAll(int fd, const char* bytes, size_t count) {
    size_t offset = 0;
    while (count > 0) {
        const size_t allowed = Allowance(offset, count);
        if (allowed == 0) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t written = write(fd, bytes, allowed);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        offset += static_cast<size_t>(written);
        count -= static_cast<size_t>(written);
    }
    return true;
}

// The rename is only durable once the folder itself is flushed.
bool FlushParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    // close may overwrite errno, and the caller needs the one from fsync.
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return flushed;
}

}  // namespace

BOOL ReplaceFileContents(const char* fileName, const void* bytes, size_t count,
                         const char* temporarySuffix) {
    const std::string path = ResolvePath(fileName);
    if (path.empty() || (count > 0 && !bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // As a sibling it normally lies on the same file system, which rename requires.
    const std::string temporary = path + (temporarySuffix ? temporarySuffix : ".new");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FailWithErrno();
    // The flush has to come before the rename, or a crash could leave the name pointing at data
    // that never reached the disk. A count of 0 writes nothing and yields an empty file.
    const bool written = WriteAll(fd, static_cast<const char*>(bytes), count) && fsync(fd) == 0;
    const int savedErrno = errno;
    // close comes first so that it runs even after a failed write, and rename runs only when all
    // before it succeeded. If writing or flushing failed, the saved errno is reported; otherwise
    // errno comes from close or rename.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = written ? errno : savedErrno;
        unlink(temporary.c_str());
        ForgetParentListing(path);
        SetLastError(ErrorFromErrno(error));
        return FALSE;
    }
    ForgetParentListing(path);
    return FlushParentFolder(path) ? TRUE : FailWithErrno();
}

void SetFileReplaceFailureForTest(int64_t afterBytes) { failAfterBytes = afterBytes; }

}  // namespace win32
