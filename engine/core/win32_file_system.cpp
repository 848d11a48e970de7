/*
 * Implements the file-system layer's operations on synchronous Win32 handles.
 * RwFileSys_CreateWin32 builds the record with its slot table and operation table; openFile then
 * fills a slot, and reads, writes and seeks work on it until closeFile. Each slot keeps its own
 * position and size next to the platform's file pointer, so every operation that moves the pointer
 * must update both. Failed platform calls leave their error code with the layer through noteError.
 */
#include "engine/core/win32_file_system.h"

#include <cstring>

#include "engine/core/file_system.h"
#include "engine/core/kernel.h"
#include "platform/win32/directory.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"

namespace {

constexpr uint32_t kWin32FileHint = 0x401BE;
constexpr size_t kPathBytes = 256;

win32::HANDLE platformOf(const RwFile* file) {
    return static_cast<win32::HANDLE>(file->platformFile);
}

// Call it straight after the platform call it reports on, since a later call may overwrite the
// thread's error code.
void noteError() { RwFileSys_SetLastError(win32::GetLastError()); }

// Root prefix + the path without its device part, with '\' separators;
// false when that does not fit.
bool buildPath(const RwFileSys* fileSys, const char* path, char (&out)[kPathBytes]) {
    // Everything up to the first colon is dropped and the prefix is joined as it is, with no
    // separator added: prefix "data\" and path "disk:maps/a.txt" give "data\maps\a.txt".
    const char* colon = std::strchr(path, ':');
    const char* rest = colon ? colon + 1 : path;
    const char* prefix = fileSys->rootPrefix ? fileSys->rootPrefix : "";
    const size_t prefixLength = std::strlen(prefix);
    const size_t restLength = std::strlen(rest);
    // An exact fit is refused too, as the terminator needs a byte: the longest result is 255
    // characters.
    if (prefixLength + restLength >= kPathBytes) return false;
    std::memcpy(out, prefix, prefixLength);
    std::memcpy(out + prefixLength, rest, restLength + 1);
    for (char* c = out; *c; ++c)
        if (*c == '/') *c = '\\';
    return true;
}

RwFile* getHandle(RwFileSys* fileSys, uint32_t index) {
    return index < fileSys->handleCount ? &fileSys->handles[index] : nullptr;
}

void closePlatform(RwFile* file) {
    if (!win32::CloseHandle(platformOf(file))) noteError();
    // Cleared even when the close fails, so the same handle is not closed a second time.
    file->platformFile = nullptr;
}

// Platform handles are closed first because only the slot table holds them. The zero count then
// makes getHandle answer null for every index.
void shutDown(RwFileSys* fileSys) {
    for (uint32_t i = 0; i < fileSys->handleCount; ++i) {
        RwFile* file = &fileSys->handles[i];
        if (file->state != RW_FILE_FREE && file->platformFile) closePlatform(file);
    }
    RwKernel_Free(fileSys->handles);
    fileSys->handles = nullptr;
    fileSys->handleCount = 0;
    fileSys->state = 0;
}

// Does nothing to the platform when the slot has no open handle. The slot's state is left
// unchanged.
void closeFile(RwFile* file) {
    if (file->platformFile) closePlatform(file);
    file->pendingOp = RW_FILE_OP_NONE;
}

// Shared body of readFile and writeFile; only the pointer for the chosen direction is used, the
// other is null.
uint32_t transferBytes(RwFile* file, uint32_t n, bool write, void* in, const void* out) {
    if (file->async) {
        // Overlapped requests are never made by this program.
        file->state = RW_FILE_FAILED;
        return 0;
    }
    file->state = RW_FILE_BUSY;
    win32::DWORD moved = 0;
    const win32::BOOL ok = write ? win32::WriteFile(platformOf(file), out, n, &moved, nullptr)
                                 : win32::ReadFile(platformOf(file), in, n, &moved, nullptr);
    file->transferred = moved;
    // A short read at the end of the file is not a failure: ReadFile succeeds with fewer bytes, or
    // none, and the slot goes back to idle.
    if (!ok) {
        noteError();
        file->state = RW_FILE_FAILED;
        return moved;
    }
    // Follows the platform's file pointer, which moved by the same amount. Writing 20 bytes at
    // position 90 of a 100-byte file leaves both position and size at 110.
    file->position += moved;
    if (write && file->position > file->size) file->size = file->position;
    file->state = RW_FILE_IDLE;
    return moved;
}

uint32_t readFile(RwFile* file, void* buffer, uint32_t n) {
    return transferBytes(file, n, false, buffer, nullptr);
}

uint32_t writeFile(RwFile* file, const void* buffer, uint32_t n) {
    return transferBytes(file, n, true, nullptr, buffer);
}

// origin indexes the method table, so it must be 0 (start), 1 (current) or 2 (end).
int seekFile(RwFile* file, int32_t offset, int32_t origin) {
    if (file->async) return -1;
    static const win32::DWORD kMethods[] = {win32::FILE_BEGIN, win32::FILE_CURRENT,
                                            win32::FILE_END};
    // INVALID_SET_FILE_POINTER can also be a valid low position, so only the error code tells
    // failure apart; a stale code from an earlier call must not be left in place.
    win32::SetLastError(win32::ERROR_SUCCESS);
    const win32::DWORD position =
        win32::SetFilePointer(platformOf(file), offset, nullptr, kMethods[origin]);
    if (position == win32::INVALID_SET_FILE_POINTER &&
        win32::GetLastError() != win32::ERROR_SUCCESS) {
        noteError();
        return -1;  // the position stays where it was
    }
    file->position = position;
    return 0;
}

// Nothing is ever pending on a synchronous handle.
uint32_t waitFile(RwFile* file, int) { return file->state; }
int abortFile(RwFile*) { return 1; }

uint32_t fileStatus(RwFile* file) {
    if (file->state != RW_FILE_FREE && file->pendingOp != RW_FILE_OP_NONE) waitFile(file, 0);
    return file->state;
}

// Answers from the slot's own numbers: it is true as soon as the last byte has been read, without
// a further read having to fail.
int isAtEnd(RwFile* file) { return file->position >= file->size; }

int fileExists(RwFileSys* fileSys, const char* path) {
    char full[kPathBytes];
    if (!buildPath(fileSys, path, full)) return 0;
    const win32::DWORD attributes = win32::GetFileAttributesA(full);
    // The invalid value has all bits set, so it is ruled out before the directory bit is tested. A
    // directory does not count as a file.
    return attributes != win32::INVALID_FILE_ATTRIBUTES &&
           !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY);
}

struct CreateArgs {
    win32::DWORD access;
    win32::DWORD share;
    win32::DWORD disposition;
    win32::DWORD attributes;
};

// Write mode takes precedence, with read as an addition to it. Without RW_FILE_KEEP an existing
// file is emptied; with it the contents stay and a missing file is created. A mode without write
// opens for reading and needs the file to exist.
CreateArgs createArgs(uint32_t mode) {
    const win32::DWORD overlapped = win32::FILE_FLAG_OVERLAPPED | win32::FILE_FLAG_NO_BUFFERING;
    const bool async = mode & RW_FILE_ASYNC;
    if (mode & RW_FILE_WRITE) {
        const bool alsoRead = mode & RW_FILE_READ;
        return {win32::GENERIC_WRITE | (alsoRead ? win32::GENERIC_READ : 0),
                win32::FILE_SHARE_WRITE | (alsoRead ? win32::FILE_SHARE_READ : 0),
                (mode & RW_FILE_KEEP) ? win32::OPEN_ALWAYS : win32::CREATE_ALWAYS,
                async ? overlapped : win32::FILE_ATTRIBUTE_NORMAL};
    }
    // The read-only attribute applies to newly created files, so opening an existing one does not
    // mark it.
    return {win32::GENERIC_READ, win32::FILE_SHARE_READ, win32::OPEN_EXISTING,
            win32::FILE_ATTRIBUTE_READONLY | (async ? overlapped : 0)};
}

int openFile(RwFileSys* fileSys, RwFile* file, const char* path, uint32_t mode) {
    char full[kPathBytes];
    if (!buildPath(fileSys, path, full)) return 0;
    const CreateArgs args = createArgs(mode);
    const win32::HANDLE handle = win32::CreateFileA(full, args.access, args.share, nullptr,
                                                    args.disposition, args.attributes, nullptr);
    // Recorded on success as well: Windows sets ERROR_ALREADY_EXISTS when CREATE_ALWAYS or
    // OPEN_ALWAYS finds the file, so a non-zero code does not mean that the open failed.
    noteError();
    // The failure value is not null, so it must be caught before it reaches platformFile, which
    // other functions test against null. The slot is untouched on this path.
    if (handle == win32::INVALID_HANDLE_VALUE) return 0;

    file->platformFile = handle;
    file->state = RW_FILE_IDLE;
    file->transferred = 0;
    win32::DWORD sizeHigh = 0;
    const win32::DWORD sizeLow = win32::GetFileSize(handle, &sizeHigh);
    file->size = (uint64_t(sizeHigh) << 32) | sizeLow;
    file->position = 0;
    // Kept files start at their end, so that the first write appends instead of overwriting the
    // beginning. The platform pointer and the slot's position are moved together.
    if (mode & RW_FILE_KEEP) {
        win32::LONG high = 0;
        const win32::DWORD low = win32::SetFilePointer(handle, 0, &high, win32::FILE_END);
        file->position = (uint64_t(uint32_t(high)) << 32) | low;
    }
    return 1;
}

constexpr RwFileSysOps kOps{
    .getHandle = getHandle,
    .shutDown = shutDown,
    .registerHook = nullptr,
    .deregisterHook = nullptr,
    .open = openFile,
    .close = closeFile,
    .read = readFile,
    .write = writeFile,
    .seek = seekFile,
    .wait = waitFile,
    .abort = abortFile,
    .isAtEnd = isAtEnd,
    .status = fileStatus,
    .exists = fileExists,
};

}  // namespace

RwFileSys* RwFileSys_CreateWin32(uint32_t handleCount, const char* rootPrefix, const char* name) {
    // Names must be unique, since RwFileSys_FindByName looks file systems up by them.
    if (!name || RwFileSys_FindByName(name)) return nullptr;
    auto* fileSys = static_cast<RwFileSys*>(RwKernel_Calloc(1, sizeof(RwFileSys), kWin32FileHint));
    if (!fileSys) return nullptr;
    // Asks for at least one slot, so a count of zero does not become an empty allocation.
    // handleCount still stays 0, and getHandle then answers null.
    fileSys->handles = static_cast<RwFile*>(
        RwKernel_Calloc(handleCount ? handleCount : 1, sizeof(RwFile), kWin32FileHint));
    if (!fileSys->handles) {
        RwKernel_Free(fileSys);
        return nullptr;
    }
    if (rootPrefix) {
        const size_t bytes = std::strlen(rootPrefix) + 1;
        fileSys->rootPrefix = static_cast<char*>(RwKernel_Malloc(bytes, kWin32FileHint));
        // Each failure path gives back what was allocated before it, so the caller gets either a
        // whole record or nothing.
        if (!fileSys->rootPrefix) {
            RwKernel_Free(fileSys->handles);
            RwKernel_Free(fileSys);
            return nullptr;
        }
        std::memcpy(fileSys->rootPrefix, rootPrefix, bytes);
    }
    fileSys->handleCount = handleCount;
    for (uint32_t i = 0; i < handleCount; ++i) {
        RwFile& file = fileSys->handles[i];
        file.state = RW_FILE_FREE;
        file.pendingOp = RW_FILE_OP_NONE;
        file.fileSys = fileSys;
    }
    // Longer names are cut to leave the last byte of the zeroed field as terminator.
    std::strncpy(fileSys->name, name, RW_FILESYS_NAME_BYTES - 1);
    fileSys->ops = kOps;
    fileSys->sectorSize = 0;  // the platform layer does not report volumes
    fileSys->state = 2;
    return fileSys;
}
