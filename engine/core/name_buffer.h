#pragma once
// Name buffers: 33-byte entries (32 characters and a terminating zero) from
// the name module's pool (owner id 1042), and the reader of a name from a
// stream that fills them.

#include <cstdint>

struct RwByteStream;

inline constexpr uint32_t RW_NAME_BUFFER_BYTES = 33;

bool RwName_AttachModule();

// Reads and discards one 32-bit word, then reads a string chunk into a new
// name buffer. Null when the read fails or the string does not fit.
char* RwName_ReadFromStream(RwByteStream* stream);
// Returns a buffer from RwName_ReadFromStream to the pool.
void RwName_Destroy(char* name);
