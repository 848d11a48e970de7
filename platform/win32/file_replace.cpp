#include "platform/win32/file_replace.h"

#include "platform/win32/error.h"
#include "platform/win32/path.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace win32 {

namespace {

long long gWriteLimit = -1;

BOOL FailWithErrno() {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

bool WriteAll(int fd, const char* bytes, size_t count) {
    long long allowed = gWriteLimit;
    while (count > 0) {
        if (allowed == 0) {
            errno = ENOSPC;
            return false;
        }
        const size_t chunk = allowed > 0 && static_cast<size_t>(allowed) < count
                                 ? static_cast<size_t>(allowed) : count;
        const ssize_t written = write(fd, bytes, chunk);
        if (written > 0 && allowed > 0) allowed -= written;
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// The rename is only durable once the folder itself is flushed.
void FlushParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void SetReplaceWriteLimit(long long bytes) { gWriteLimit = bytes < 0 ? -1 : bytes; }

BOOL ReplaceFileContents(const char* fileName, const void* bytes, size_t count,
                         const char* temporarySuffix) {
    const std::string path = ResolvePath(fileName);
    if (path.empty() || (count > 0 && !bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string temporary = path + (temporarySuffix ? temporarySuffix : ".new");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FailWithErrno();
    const bool written = WriteAll(fd, static_cast<const char*>(bytes), count) && fsync(fd) == 0;
    const int savedErrno = errno;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = written ? errno : savedErrno;
        unlink(temporary.c_str());
        ForgetParentListing(path);
        SetLastError(ErrorFromErrno(error));
        return FALSE;
    }
    FlushParentFolder(path);
    ForgetParentListing(path);
    return TRUE;
}

}  // namespace win32
