/*
 * Keeps one error code for each thread and translates errno values into Win32 codes.
 * ErrorFromErrno only translates; its caller stores the result with SetLastError, and GetLastError
 * reads it without clearing it.
 */
#include "platform/win32/error.h"

#include <cerrno>

namespace win32 {

namespace {
// Starts as ERROR_SUCCESS in each thread, and a failure in one thread does not show in another.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        // An unlisted errno still counts as a failure and never becomes ERROR_SUCCESS.
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace win32
