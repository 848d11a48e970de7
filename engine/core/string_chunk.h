#pragma once
// String chunks: type 2 holds the characters, a zero and zero padding to a
// multiple of 4; type 19 (read only) holds 16-bit units of which the low
// bytes are kept.

#include <cstdint>

struct RwByteStream;

// The caller buffers that string chunks are read into are name buffers.
inline constexpr uint32_t RW_STRING_CALLER_BUFFER_BYTES = 33;

// Body length of the string's chunk; a null string is written as "".
uint32_t RwString_GetStreamSize(const char* string);
// The string ("" for null) or null when the write failed.
const char* RwString_WriteChunk(const char* string, RwByteStream* stream);
// Skips chunks of other types to the next string chunk and reads it, always
// terminated, into buffer (bufferBytes long) or, for a null buffer, into a new
// allocation that the caller frees with RwKernel_Free. Null on a failed read,
// a version outside the window, or a string that does not fit the buffer.
char* RwString_ReadChunk(char* buffer, RwByteStream* stream,
                         uint32_t bufferBytes = RW_STRING_CALLER_BUFFER_BYTES);
