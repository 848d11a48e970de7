#pragma once
// Group names of scene streams: a group-start chunk (41) holds an int32
// length and the name as a string chunk; a group-end chunk (42) is empty.
// Names longer than 32 characters are cut, so starts and ends stay paired.

#include <cstdint>

struct RwByteStream;

inline constexpr uint32_t RW_CHUNK_GROUP_START = 41;
inline constexpr uint32_t RW_CHUNK_GROUP_END = 42;
inline constexpr uint32_t RW_GROUP_NAME_MAX = 32;

struct RwGroupName {
    char name[RW_GROUP_NAME_MAX + 1];
};

// Reads a group-start body of `length` bytes (the stream stands after the
// header) into out, consuming exactly the body; null when the body is cut or
// its lengths do not fit in it.
RwGroupName* RwGroupName_StreamRead(RwGroupName* out, RwByteStream* stream, uint32_t length);
// Writes a whole group-start chunk; null when a write failed.
const char* RwGroupName_StreamWrite(const char* name, RwByteStream* stream);
// Writes an empty group-end chunk.
RwByteStream* RwGroupName_StreamWriteEnd(RwByteStream* stream);
