#pragma once
// The framework's texture-list chunk (0xFE3365): textures held as DDS images,
// each with its name and its filter and addressing word.

#include <cstdint>

struct RwByteStream;
struct RwTexSet;

inline constexpr uint32_t FW_CHUNK_TEXTURE_LIST = 0xFE3365;

// Reads exactly the chunk's body (the stream stands after the header). A bad
// entry ends the list, keeping the textures before it; null only when the
// body cannot be read.
RwTexSet* ReadTextureList(RwByteStream* stream, uint32_t length);
