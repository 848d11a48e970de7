#pragma once
// The file system over the platform's Win32 file calls. Requests are
// synchronous: a file system or handle marked asynchronous has its opens,
// reads, writes and seeks refused.

#include <cstdint>

struct RwFileSys;

// Null when a file system of that name is registered or memory runs out. The
// name keeps at most 7 characters. Every handle starts free.
RwFileSys* RwFileSys_CreateWin32(uint32_t handleCount, const char* rootPrefix, const char* name);
