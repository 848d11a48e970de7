#pragma once
// The engine's one pending error: the first fault raised waits in the error
// module's slot until somebody takes it. A listener, when installed, hears
// every raise with its message and raising site, kept by the slot or not.

#include <cstdint>
#include <source_location>

#include "engine/core/owner_ids.h"

struct RwFault {
    uint32_t owner;  // 0 for generic codes, 1 the core, else a plug-in id
    uint32_t code;   // high bit set: generic code
};

// Generic codes (stored with owner 0).
enum : uint32_t {
    RW_FAULT_EMPTY = 0x80000000u,
    RW_ERR_BAD_STATE = 0x80000001u,
    RW_ERR_FILE_OPEN = 0x80000002u,
    RW_ERR_BAD_VALUE = 0x80000003u,
    RW_ERR_BAD_VERSION = 0x80000004u,
    RW_ERR_BAD_DEPTH = 0x80000008u,
    RW_ERR_BAD_FORMAT = 0x80000009u,
    RW_ERR_SIZE_MISMATCH = 0x8000000Au,
    RW_ERR_NO_CONVERSION = 0x8000000Cu,
    RW_ERR_BAD_RASTER = 0x8000000Du,
    RW_ERR_NO_LOCK = 0x8000000Eu,
    RW_ERR_NO_UNLOCK = 0x80000011u,
    RW_ERR_NO_MEMORY = 0x80000013u,
    RW_ERR_NULL_ARG = 0x80000016u,
    RW_ERR_REGISTRATION = 0x80000017u,
    RW_ERR_PIPE_STATE = 0x80000018u,
    RW_ERR_SHORT_READ = 0x8000001Au,
    RW_ERR_WRITE = 0x8000001Cu,
    RW_ERR_NAME_TOO_LONG = 0x8000001Eu,
};

// Core codes (owner RW_OWNER_CORE).
enum : uint32_t {
    RW_CORE_RASTER = 2,
    RW_CORE_END_OF_STREAM = 5,
    RW_CORE_ARENA_FULL = 12,
    RW_CORE_BAD_ACCESS = 13,
    RW_CORE_BAD_STREAM_KIND = 14,
    RW_CORE_NO_CONTEXT = 21,
    RW_CORE_NO_TEXTURE = 22,
    RW_CORE_UNHANDLED_REQUEST = 24,
    RW_CORE_ZERO_VECTOR = 25,
    RW_CORE_IM3D_NO_BATCH = 35,
    RW_CORE_IM3D_BAD_TYPE = 37,
    RW_CORE_IM3D_TOO_MANY = 50,
};

// One raise as a listener hears it.
struct RwFaultReport {
    uint32_t owner;  // 0 for generic codes, as the slot stores it
    uint32_t code;
    const char* message;  // may be null
    std::source_location where;
};

// Hears every raise, inside start..stop or not; for tests and a log.
struct RwFaultListener {
    void (*heard)(const RwFaultReport* report, void* data);
    void* data;
};
// Copied; null removes it.
void RwFault_SetListener(const RwFaultListener* listener);

// Stores the record when the slot is empty (owner 0 for generic codes);
// a pending fault is kept and this one dropped. Outside start..stop there is
// no slot and nothing is recorded.
const RwFault* RwFault_Raise(const RwFault* fault,
                             std::source_location where = std::source_location::current());
// Copies the slot out and empties it.
RwFault* RwFault_Take(RwFault* out);
// Names the code's message at the raising site; answers the code.
uint32_t RwFault_PassCode(uint32_t code, const char* message, ...);

// The common raising site: the record {owner, code} with its message.
void RwFault_Report(uint32_t owner, uint32_t code, const char* message = nullptr,
                    std::source_location where = std::source_location::current());

// The error module: its engine-instance block is the slot.
bool RwFault_AttachModule();
