/*
 * Routes file calls from a path to a registered file system and on through its function table. One
 * static manager holds the list, the default and the lock, and must be opened before anything is
 * registered. Opening a file picks the file system by prefix, claims a free handle and calls the
 * back end; later calls find the file system through the handle. The lock covers handles but not
 * the list, so file systems should be registered and removed while no other thread opens files.
 */
#include "engine/core/file_system.h"

#include <cstring>

#include "engine/core/kernel.h"
#include "platform/win32/critical_section.h"

namespace {

constexpr uint32_t kHint = 0x401BE;
constexpr size_t kDeviceBuffer = 100;  // device parts this long or longer never match

struct Manager {
    RwFileSys* fileSystems;  // newest first
    int32_t count;
    int32_t maximum;  // 0 or less: none
    RwFileSys* defaultFileSys;
    win32::CRITICAL_SECTION lock;
    bool open;
    uint32_t lastError;
};

Manager gManager;

// Serialises handing out and releasing handles.
class HandleLock {
public:
    HandleLock() { win32::EnterCriticalSection(&gManager.lock); }
    ~HandleLock() { win32::LeaveCriticalSection(&gManager.lock); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
};

char* copyText(const char* text) {
    const size_t bytes = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(RwKernel_Malloc(bytes, kHint));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

// Every file system is torn down the same way, whether it leaves alone or
// with the manager.
void destroy(RwFileSys* fileSys) {
    // The hook and shutDown still need the structure and its prefix, so both are freed last. The
    // memory goes back through RwKernel_Free, so a registered RwFileSys must come from the
    // matching allocator.
    if (fileSys->ops.deregisterHook) fileSys->ops.deregisterHook(fileSys);
    fileSys->ops.shutDown(fileSys);
    RwKernel_Free(fileSys->rootPrefix);
    RwKernel_Free(fileSys);
}

bool prefixMatches(const RwFileSys* fileSys, const char* path, size_t length) {
    const char* prefix = fileSys->rootPrefix;
    // Equal lengths are required as well as equal text, so the prefix "dev:" does not match the
    // path part "dev:a:".
    return prefix && std::strlen(prefix) == length && std::strncmp(prefix, path, length) == 0;
}

// The file system whose prefix equals the path's text up to one of its ':',
// trying them from the left; else the default.
RwFileSys* route(const char* path) {
    for (const char* colon = std::strchr(path, ':'); colon; colon = std::strchr(colon + 1, ':')) {
        // The length includes the colon: "dev:a/b.txt" gives 4 and is compared as "dev:". A prefix
        // therefore has to end in ':' to be routed to.
        const size_t length = size_t(colon - path) + 1;
        if (length >= kDeviceBuffer) break;
        for (RwFileSys* fs = gManager.fileSystems; fs; fs = fs->next)
            if (prefixMatches(fs, path, length)) return fs;
    }
    return gManager.defaultFileSys;
}

RwFile* takeHandle(RwFileSys* fileSys) {
    HandleLock lock;
    for (uint32_t i = 0; i < fileSys->handleCount; ++i) {
        RwFile* file = fileSys->ops.getHandle(fileSys, i);
        if (file && file->state == RW_FILE_FREE) {
            // Marking the handle while the lock is held stops a second thread from claiming it
            // before the back end has opened the file.
            file->state = RW_FILE_OPENING;
            return file;
        }
    }
    return nullptr;
}

// Under the lock.
void freeHandle(RwFile* file) {
    file->state = RW_FILE_FREE;
    file->openFlag = 0;
    file->pendingOp = RW_FILE_OP_NONE;
}

}  // namespace

int RwFileSys_OpenManager(int32_t maxFileSystems) {
    if (gManager.open) return 1;  // already open: keep what is registered
    gManager.fileSystems = nullptr;
    gManager.count = 0;
    gManager.maximum = maxFileSystems;
    gManager.defaultFileSys = nullptr;
    gManager.lastError = 0;
    // The lock is created before open is set and deleted before it is cleared, so it exists
    // whenever open is true outside these two functions.
    win32::InitializeCriticalSection(&gManager.lock);
    gManager.open = true;
    return 1;
}

void RwFileSys_CloseManager() {
    if (!gManager.open) return;
    while (RwFileSys* fileSys = gManager.fileSystems) {
        // The head moves on before destroy frees the node, whose next could not be read
        // afterwards.
        gManager.fileSystems = fileSys->next;
        destroy(fileSys);
    }
    gManager.count = 0;
    gManager.defaultFileSys = nullptr;
    win32::DeleteCriticalSection(&gManager.lock);
    gManager.open = false;
}

// On a 0 result nothing was linked and no hook was called, so the caller still owns the file
// system. After a 1 the manager owns it and frees it.
int RwFileSys_Register(RwFileSys* fileSys) {
    if (!gManager.open) return 0;
    if (gManager.maximum > 0 && gManager.count >= gManager.maximum) return 0;
    if (RwFileSys_FindByName(fileSys->name)) return 0;
    if (fileSys->ops.registerHook) fileSys->ops.registerHook(fileSys);
    fileSys->next = gManager.fileSystems;
    gManager.fileSystems = fileSys;
    ++gManager.count;
    return 1;
}

void RwFileSys_Deregister(RwFileSys* fileSys) {
    // Walking the links rather than the nodes lets the head and a middle entry be removed by the
    // same assignment. A pointer that is not in the list changes nothing.
    for (RwFileSys** link = &gManager.fileSystems; *link; link = &(*link)->next) {
        if (*link != fileSys) continue;
        *link = fileSys->next;
        --gManager.count;
        // Without this, route would go on handing out the freed file system for paths that match
        // no prefix.
        if (gManager.defaultFileSys == fileSys) gManager.defaultFileSys = nullptr;
        destroy(fileSys);
        return;
    }
}

void RwFileSys_SetDefault(RwFileSys* fileSys) { gManager.defaultFileSys = fileSys; }

RwFileSys* RwFileSys_FindByName(const char* name) {
    if (!gManager.open || !name) return nullptr;
    for (RwFileSys* fs = gManager.fileSystems; fs; fs = fs->next)
        if (std::strcmp(fs->name, name) == 0) return fs;
    return nullptr;
}

RwFileSys* RwFileSys_FindByPrefix(const char* prefix) {
    if (!gManager.open || !prefix) return nullptr;
    for (RwFileSys* fs = gManager.fileSystems; fs; fs = fs->next)
        if (fs->rootPrefix && std::strcmp(fs->rootPrefix, prefix) == 0) return fs;
    return nullptr;
}

int RwFileSys_SetRootPrefix(RwFileSys* fileSys, const char* prefix) {
    if (!prefix) return 0;
    RwFileSys* owner = RwFileSys_FindByPrefix(prefix);
    // Setting a prefix the file system already has is allowed. The refusal is non-zero, so callers
    // must compare with 1 instead of testing for true.
    if (owner && owner != fileSys) return RW_FILESYS_PREFIX_TAKEN;
    // Copying before the old prefix is freed leaves it intact when memory runs out, and lets the
    // argument point at the current prefix itself.
    char* copy = copyText(prefix);
    if (!copy) return 0;
    RwKernel_Free(fileSys->rootPrefix);
    fileSys->rootPrefix = copy;
    return 1;
}

uint32_t RwFileSys_GetLastError() { return gManager.lastError; }
void RwFileSys_SetLastError(uint32_t code) { gManager.lastError = code; }

uint32_t RwFileSys_ParseMode(const char* mode) {
    // A '+' adds reading to the write and append modes: "w" gives 0x6, "w+" gives 0x7 and "a+"
    // gives 0xB. Letters are looked for anywhere in the text, and a mode with none of r, w or a
    // gives no access bits.
    const uint32_t plusRead = std::strchr(mode, '+') ? uint32_t(RW_FILE_READ) : 0;
    uint32_t flags = 0;
    if (std::strchr(mode, 'r'))
        flags |= plusRead ? RW_FILE_READ | RW_FILE_WRITE | RW_FILE_KEEP : RW_FILE_READ;
    if (std::strchr(mode, 'w')) flags |= RW_FILE_WRITE | RW_FILE_TRUNCATE | plusRead;
    if (std::strchr(mode, 'a')) {
        flags |= RW_FILE_WRITE | RW_FILE_KEEP | plusRead;
        if (std::strchr(mode, 'b')) flags |= RW_FILE_TRUNCATE;  // the Win32 back end ignores it
    }
    return flags;
}

RwFile* RwFileSys_OpenFile(const char* path, const char* mode) {
    if (!gManager.open || gManager.count == 0 || !path || !mode) return nullptr;
    RwFileSys* fileSys = route(path);
    if (!fileSys) return nullptr;
    RwFile* file = takeHandle(fileSys);
    if (!file) return nullptr;

    uint32_t flags = RwFileSys_ParseMode(mode);
    if (file->async || fileSys->async) {
        file->pendingOp = RW_FILE_OP_WRITE;
        file->onDone = nullptr;
        file->onDoneData = nullptr;
        flags |= RW_FILE_ASYNC;
    }
    if (!fileSys->ops.open(fileSys, file, path, flags)) {
        // The handle was claimed above, so a failed open has to give it back or it would stay
        // taken for good.
        HandleLock lock;
        freeHandle(file);
        return nullptr;
    }
    file->openFlag = 2;
    return file;
}

int RwFileSys_CloseFile(RwFile* file) {
    if (!file) return -1;
    // Held across the back end's close too, so no other thread can claim the handle until it is
    // fully released.
    HandleLock lock;
    file->fileSys->ops.close(file);
    freeHandle(file);
    return 0;
}

uint32_t RwFileSys_Read(void* buffer, uint32_t size, uint32_t count, RwFile* file) {
    // The 64-bit product catches requests that would wrap in 32 bits, such as 65536 items of 65536
    // bytes. A zero size also leaves here, before the division below.
    const uint64_t bytes = uint64_t(size) * count;
    if (bytes == 0 || bytes > UINT32_MAX) return 0;
    // Only whole items count: 10 bytes read with size 4 answer 2, though the position has moved by
    // all 10.
    return file->fileSys->ops.read(file, buffer, static_cast<uint32_t>(bytes)) / size;
}

uint32_t RwFileSys_Write(const void* buffer, uint32_t size, uint32_t count, RwFile* file) {
    const uint64_t bytes = uint64_t(size) * count;
    if (bytes == 0 || bytes > UINT32_MAX) return 0;
    return file->fileSys->ops.write(file, buffer, static_cast<uint32_t>(bytes)) / size;
}

int RwFileSys_Seek(RwFile* file, int32_t offset, int32_t origin) {
    if (origin < RW_SEEK_FROM_START || origin > RW_SEEK_FROM_END) return -1;
    return file->fileSys->ops.seek(file, offset, origin);
}

uint64_t RwFileSys_BytesLeft(const RwFile* file) {
    // Both fields are unsigned, so a position past the end must give 0 and not a huge difference.
    return file->size > file->position ? file->size - file->position : 0;
}

char* RwFileSys_ReadLine(char* buffer, int32_t n, RwFile* file) {
    if (n <= 1) return nullptr;
    const uint32_t got = RwFileSys_Read(buffer, 1, uint32_t(n - 1), file);
    if (got == 0) return nullptr;
    // One block read, "\r\n" folded to '\n' in place, and the bytes beyond the
    // line handed back to the file.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < got; ++i) {
        // The look-ahead stays within the bytes read; a '\r' not followed by '\n' is kept as an
        // ordinary character.
        if (buffer[i] == '\r' && i + 1 < got && buffer[i + 1] == '\n') ++i;
        const char c = buffer[i];
        buffer[kept++] = c;
        if (c == '\n') {
            buffer[kept] = 0;
            // With n = 8 and "ab\r\ncdef" ahead, 7 bytes are read and the line ends at i = 3, so 3
            // bytes are handed back and the next call starts at 'c'.
            const uint32_t beyond = got - (i + 1);
            if (beyond) RwFileSys_Seek(file, -static_cast<int32_t>(beyond), RW_SEEK_FROM_CURRENT);
            return buffer;
        }
    }
    // No '\n' turned up: the line is longer than the buffer or the file ended without one. kept is
    // at most n - 1, which leaves room for the terminator.
    buffer[kept] = 0;
    return buffer;
}

int RwFileSys_IsAtEnd(RwFile* file) { return file->fileSys->ops.isAtEnd(file); }

int RwFileSys_Exists(const char* path) {
    if (!gManager.open || gManager.count == 0 || !path) return 0;
    RwFileSys* fileSys = route(path);
    return fileSys ? fileSys->ops.exists(fileSys, path) : 0;
}

int RwFileSys_IsAbsolutePath(const char* path) {
    if (!path) return 0;
    const char c = path[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // "C:\x" and "\x" count as absolute; "dev:a" and "/x" do not.
    return (letter && path[1] == ':') || c == '\\' ? 1 : 0;
}
