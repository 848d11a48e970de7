/*
 * Opens, reads, writes, measures and positions regular files through POSIX descriptors.
 * CreateFileA wraps the descriptor in a FileObject that the KernelObjects() table holds, and the
 * other calls find it again by handle. The file position is the descriptor's own offset, so
 * ReadFile, WriteFile and SetFilePointer all share it. Access is checked against the rights
 * recorded at opening.
 */
#include "platform/win32/file.h"

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/path.h"

#include <cerrno>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// Owns the descriptor and closes it when destroyed, so nothing else may close fd once the object
// exists.
class FileObject : public HandleObject {
public:
    FileObject(int initFd, bool initCanRead, bool initCanWrite)
        : fd(initFd), canRead(initCanRead), canWrite(initCanWrite) {}
    ~FileObject() override { close(fd); }

    const int fd;
    const bool canRead;
    const bool canWrite;
};

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

bool ParentExists(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    // A slash at index 0 is the root itself: "/a.txt" gives "/", while "/data/a.txt" gives
    // "/data".
    const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows tells a missing file from a missing folder on its way.
DWORD OpenError(int error, const std::string& hostPath) {
    // The caller passes errno by value, since the stat in ParentExists may overwrite it.
    if (error == ENOENT && !ParentExists(hostPath)) return ERROR_PATH_NOT_FOUND;
    return ErrorFromErrno(error);
}

// Opens hostPath, creating it when create is set; existed tells whether the
// file was there before.
int OpenHost(const std::string& hostPath, int accessFlags, bool create, bool truncate,
             bool& existed) {
    existed = true;
    if (create) {
        // O_EXCL lets the kernel decide in one step whether the file is new; a separate check
        // beforehand could be outdated by the time of the open. Only EEXIST leads on to the plain
        // open below.
        const int fd = open(hostPath.c_str(), accessFlags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            existed = false;
            return fd;
        }
    }
    // Truncation belongs here alone, as a file created above is already empty.
    return open(hostPath.c_str(), accessFlags | O_CLOEXEC | (truncate ? O_TRUNC : 0));
}

// Sets the last error itself, so callers only have to return their failure value.
FileObject* FindFile(HANDLE file) {
    FileObject* object = KernelObjects().FindAs<FileObject>(file);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Checks a read or write request; the file when it may go ahead.
FileObject* BeginTransfer(HANDLE file, const void* buffer, DWORD bytes, DWORD* transferred,
                          const OVERLAPPED* overlapped) {
    // Comes before the checks, so a refused request also reports 0 bytes. The transfer loops count
    // up from this zero.
    if (transferred) *transferred = 0;
    if (overlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // A null buffer is accepted for a request of 0 bytes.
    if (!transferred || (!buffer && bytes > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return FindFile(file);
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    if (flagsAndAttributes & FILE_FLAG_OVERLAPPED) return Fail(ERROR_NOT_SUPPORTED);
    const bool canRead = desiredAccess & GENERIC_READ;
    const bool canWrite = desiredAccess & GENERIC_WRITE;
    if (!fileName || (!canRead && !canWrite)) return Fail(ERROR_INVALID_PARAMETER);
    // Past this test, any disposition but OPEN_EXISTING may create the file, which the OpenHost
    // call and the final error code rely on.
    if (creationDisposition != OPEN_EXISTING && creationDisposition != OPEN_ALWAYS &&
        creationDisposition != CREATE_ALWAYS) {
        return Fail(ERROR_INVALID_PARAMETER);
    }

    const std::string hostPath = ResolvePath(fileName);
    const int accessFlags = canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
    bool existed = false;
    const int fd = OpenHost(hostPath, accessFlags, creationDisposition != OPEN_EXISTING,
                            creationDisposition == CREATE_ALWAYS, existed);
    if (fd < 0) return Fail(OpenError(errno, hostPath));
    if (!existed) ForgetParentListing(hostPath);

    // Windows opens no folder as a file.
    struct stat info;
    // POSIX opens a folder for reading without complaint, so the type is checked on the open
    // descriptor. Devices and pipes are refused too. No FileObject exists yet, so the descriptor
    // is closed by hand.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // From here the FileObject owns the descriptor, which is why the failure path below has no
    // close.
    const HANDLE handle = KernelObjects().Add(std::make_unique<FileObject>(fd, canRead, canWrite));
    if (!handle) return Fail(ERROR_TOO_MANY_OPEN_FILES);
    // Success sets the last error too: it is how the caller learns whether the file was already
    // there.
    SetLastError(existed && creationDisposition != OPEN_EXISTING ? ERROR_ALREADY_EXISTS
                                                                 : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* overlapped) {
    const FileObject* object = BeginTransfer(file, buffer, bytesToRead, bytesRead, overlapped);
    if (!object) return FALSE;
    if (!object->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* bytes = static_cast<char*>(buffer);
    // One read may deliver less than asked, so *bytesRead serves as both count and offset. Asking
    // 100 bytes of a 60-byte file gets 60, then 0, and ends with TRUE and 60.
    while (*bytesRead < bytesToRead) {
        const ssize_t got = read(object->fd, bytes + *bytesRead, bytesToRead - *bytesRead);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the call before any data moved, so it is simply repeated. On
            // other errors *bytesRead keeps what had arrived.
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        *bytesRead += static_cast<DWORD>(got);
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
    const FileObject* object = BeginTransfer(file, buffer, bytesToWrite, bytesWritten, overlapped);
    if (!object) return FALSE;
    if (!object->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    // Continues after a partial write: if 60 of 100 bytes go out, the next call sends 40 from
    // offset 60.
    while (*bytesWritten < bytesToWrite) {
        const ssize_t put = write(object->fd, bytes + *bytesWritten, bytesToWrite - *bytesWritten);
        if (put < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        *bytesWritten += static_cast<DWORD>(put);
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    const FileObject* object = FindFile(file);
    struct stat info;
    if (!object || fstat(object->fd, &info) != 0) {
        if (object) SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks just like INVALID_FILE_SIZE; the cleared last error tells the
    // two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    const FileObject* object = FindFile(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    // With distanceHigh the two halves form one signed 64-bit distance: high -1 and low -16 make
    // -16. The low half is cast to unsigned first, or its sign would overwrite the high half.
    // Without distanceHigh, distance is sign-extended alone.
    const int64_t move =
        distanceHigh ? static_cast<int64_t>((uint64_t{static_cast<uint32_t>(*distanceHigh)} << 32) |
                                            static_cast<uint32_t>(distance))
                     : distance;
    int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = lseek(object->fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat info;
        base = fstat(object->fd, &info) == 0 ? info.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Both lseek and the fstat branch signal failure with -1 and leave the reason in errno.
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = 0;
    // base is not negative, so the sum can only overflow upwards, and target then wraps to a
    // negative value that the next test refuses. Without overflow, a negative target is a real
    // move before the start: position 10 moved by -20 gives -10.
    if (!__builtin_add_overflow(base, move, &target) && target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (target < 0 || (!distanceHigh && target > 0xFFFFFFFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The position changes only here, after the checks, so a refused move leaves it alone. A
    // target past the end is allowed, and the file grows only when something is written there.
    if (lseek(object->fd, target, SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

}  // namespace win32
