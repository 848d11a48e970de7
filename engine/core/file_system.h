#pragma once
// The file-system layer: a manager of registered file systems, each with a
// name, a device prefix and a fixed set of file handles. Paths are routed to
// the file system whose prefix names their device part ("dev:a/b.txt"), else
// to the default one. Handing out and releasing handles is serialised by the
// manager's lock; a handle belongs to one thread between open and close.

#include <cstdint>

struct RwFileSys;
struct RwFile;

// Open-mode bits, from the fopen-style mode letters.
enum : uint32_t {
    RW_FILE_READ = 0x1,
    RW_FILE_WRITE = 0x2,
    RW_FILE_TRUNCATE = 0x4,
    RW_FILE_KEEP = 0x8,  // keep an existing file and start at its end
    RW_FILE_ASYNC = 0x10,
};

// Handle states.
enum : uint32_t {
    RW_FILE_FREE = 1,
    RW_FILE_IDLE = 2,
    RW_FILE_BUSY = 3,
    RW_FILE_FAILED = 4,
    RW_FILE_OPENING = 5,
};

// Pending operations.
enum : uint32_t {
    RW_FILE_OP_NONE = 1,
    RW_FILE_OP_WRITE = 2,
    RW_FILE_OP_SEEK = 4,
    RW_FILE_OP_READ = 5,
};

// Named apart from SDL's RW_SEEK_* macros, which a file may include first.
enum : int32_t {
    RW_SEEK_FROM_START = 0,
    RW_SEEK_FROM_CURRENT = 1,
    RW_SEEK_FROM_END = 2,
};

enum : int32_t { RW_FILESYS_PREFIX_TAKEN = 7 };

using RwFileDoneFn = void (*)(RwFile* file, uint32_t bytes, uint32_t state, uint32_t operation,
                              void* data);

struct RwFile {
    uint64_t size;
    uint64_t position;
    uint32_t async;
    uint32_t openFlag;  // 2 while open
    uint32_t state;
    uint32_t pendingOp;
    uint32_t transferred;  // bytes moved by the last request
    RwFileDoneFn onDone;
    void* onDoneData;
    RwFileSys* fileSys;
    void* platformFile;
};

// What a file system does; each takes the file system or a handle first.
// The hooks may be null.
struct RwFileSysOps {
    RwFile* (*getHandle)(RwFileSys* fileSys, uint32_t index);
    void (*shutDown)(RwFileSys* fileSys);
    void (*registerHook)(RwFileSys* fileSys);
    void (*deregisterHook)(RwFileSys* fileSys);
    // Non-zero when the file opened.
    int (*open)(RwFileSys* fileSys, RwFile* file, const char* path, uint32_t mode);
    void (*close)(RwFile* file);
    uint32_t (*read)(RwFile* file, void* buffer, uint32_t n);         // bytes read
    uint32_t (*write)(RwFile* file, const void* buffer, uint32_t n);  // bytes written
    int (*seek)(RwFile* file, int32_t offset, int32_t origin);        // 0, or -1 on failure
    uint32_t (*wait)(RwFile* file, int blocking);                     // the handle's state
    int (*abort)(RwFile* file);
    int (*isAtEnd)(RwFile* file);
    uint32_t (*status)(RwFile* file);
    int (*exists)(RwFileSys* fileSys, const char* path);
};

inline constexpr uint32_t RW_FILESYS_NAME_BYTES = 8;

struct RwFileSys {
    RwFileSys* next;
    uint32_t handleCount;
    uint32_t state;    // 2 once initialised
    char* rootPrefix;  // prepended to every path; also the routing prefix
    uint32_t async;
    RwFileSysOps ops;
    char name[RW_FILESYS_NAME_BYTES];
    uint32_t sectorSize;  // 0 when the platform cannot tell
    RwFile* handles;
};

// Manager. maxFileSystems 0 or less: no limit.
int RwFileSys_OpenManager(int32_t maxFileSystems);
// Shuts down and frees every registered file system, then deletes the lock.
void RwFileSys_CloseManager();
// 0 when the limit is reached or the name is taken.
int RwFileSys_Register(RwFileSys* fileSys);
// Shuts down and frees a registered file system; others are left alone.
void RwFileSys_Deregister(RwFileSys* fileSys);
void RwFileSys_SetDefault(RwFileSys* fileSys);
RwFileSys* RwFileSys_FindByName(const char* name);
RwFileSys* RwFileSys_FindByPrefix(const char* prefix);
// 1, or RW_FILESYS_PREFIX_TAKEN when another file system has the prefix.
int RwFileSys_SetRootPrefix(RwFileSys* fileSys, const char* prefix);
// The last platform error code a file system reported.
uint32_t RwFileSys_GetLastError();
void RwFileSys_SetLastError(uint32_t code);

// Parses fopen-style mode letters into RW_FILE_* bits.
uint32_t RwFileSys_ParseMode(const char* mode);

// Files.
RwFile* RwFileSys_OpenFile(const char* path, const char* mode);
// 0 once closed; the handle is free again.
int RwFileSys_CloseFile(RwFile* file);
// Items of size bytes moved, as fread and fwrite count them.
uint32_t RwFileSys_Read(void* buffer, uint32_t size, uint32_t count, RwFile* file);
uint32_t RwFileSys_Write(const void* buffer, uint32_t size, uint32_t count, RwFile* file);
// 0, or -1 for a bad origin or a failed seek (the position stays).
int RwFileSys_Seek(RwFile* file, int32_t offset, int32_t origin);
// The next line with its '\n' ("\r\n" becomes "\n"), at most n - 1 characters;
// null when nothing is left.
char* RwFileSys_ReadLine(char* buffer, int32_t n, RwFile* file);
int RwFileSys_IsAtEnd(RwFile* file);
// Bytes between the position and the end of the file.
uint64_t RwFileSys_BytesLeft(const RwFile* file);
int RwFileSys_Exists(const char* path);
// 1 for a letter followed by ':' or a leading '\'.
int RwFileSys_IsAbsolutePath(const char* path);
