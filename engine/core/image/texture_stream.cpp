/*
 * Stores a texture as a reference by name, not as pixels: a word of filter and addressing bits,
 * two strings and the extensions. Reading passes the names to RwTex_Read while the module's mip
 * settings are temporarily set from the stored word. The word and extensions are then applied only
 * to a texture that this read created; otherwise the extension chunk is skipped, so the stream
 * moves past it either way.
 */
#include "engine/core/image/texture_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"
#include "engine/core/struct_chunk.h"

namespace {

constexpr uint32_t kWordBytes = 4;
// Keeps the low 16 bits, so bit 16 in a stored word comes only from the mip test in RwTex_Write
// and never reaches filterAddressing on reading.
constexpr uint32_t kStoredWordMask = 0xFFFF;

// The module's mip flags for the duration of one read.
class MipFlagsScope {
public:
    // The old settings are saved in the initialiser list, before the body overwrites them. Filters
    // 3 to 6 turn mip levels on, and automatic generation follows unless bit 16 is set. Filter 6
    // with bit 16 gives levels on and automatic off; filter 2 turns both off.
    explicit MipFlagsScope(uint32_t word)
        : levels_(RwTex_GetMipLevelsEnabled()), automatic_(RwTex_GetAutoMipEnabled()) {
        const uint32_t filter = word & RW_TEX_FILTER_MASK;
        const bool mipmapped = filter >= 3 && filter <= 6;
        RwTex_SetMipLevelsEnabled(mipmapped);
        RwTex_SetAutoMipEnabled(mipmapped && !(word & RW_TEX_WORD_EXPLICIT_MIPS));
    }
    ~MipFlagsScope() {
        RwTex_SetMipLevelsEnabled(levels_);
        RwTex_SetAutoMipEnabled(automatic_);
    }
    // A copy would restore the settings a second time, possibly over newer ones.
    MipFlagsScope(const MipFlagsScope&) = delete;
    MipFlagsScope& operator=(const MipFlagsScope&) = delete;

private:
    int32_t levels_;
    int32_t automatic_;
};

RwTex* readTexture(uint32_t word, const char* name, const char* maskName) {
    // The scope needs a name: an unnamed temporary would restore the settings before RwTex_Read
    // runs.
    const MipFlagsScope scope(word);
    return RwTex_Read(name, maskName);
}

}  // namespace

uint32_t RwTex_GetStreamSize(const RwTex* texture) {
    // Four headers are counted: the struct, both strings and the extension chunk. The texture
    // chunk's own header is left out, as this value is the length written into it.
    return 4 * RW_CHUNK_HEADER_BYTES + kWordBytes + RwString_GetStreamSize(texture->name) +
           RwString_GetStreamSize(texture->maskName) +
           uint32_t(RwExtensionTable_GetStreamSize(RwTex_ExtensionTable(), texture));
}

RwTex* RwTex_Write(RwTex* texture, RwByteStream* stream) {
    uint32_t word = texture->filterAddressing & kStoredWordMask;
    // A texture without a surface leaves bit 16 clear. With a surface that lacks the automatic
    // mipmap bit, a word of 0x1106 is stored as 0x11106.
    if (texture->surface && !(texture->surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP))
        word |= RW_TEX_WORD_EXPLICIT_MIPS;
    uint8_t body[kWordBytes];
    RwLE_PutU32(body, word);
    if (!RwChunkHead_Write(stream, RW_CHUNK_TEXTURE, RwTex_GetStreamSize(texture)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kWordBytes) ||
        !RwByteStream_Write(stream, body, kWordBytes) ||
        !RwString_WriteChunk(texture->name, stream) ||
        !RwString_WriteChunk(texture->maskName, stream) ||
        !RwExtensionTable_WriteChunk(RwTex_ExtensionTable(), stream, texture))
        return nullptr;
    return texture;
}

bool RwTex_ReadChunkHead(RwByteStream* stream, uint32_t* word, char* name, char* maskName) {
    uint8_t body[kWordBytes];
    if (!RwStructChunk_Read(stream, body, kWordBytes)) return false;
    *word = RwLE_GetU32(body);
    // Older data stored one addressing mode for both directions.
    if (!(*word & RW_TEX_ADDRESS_V_MASK)) *word |= (*word & RW_TEX_ADDRESS_U_MASK) << 4;
    // The word has already been set by now, so the caller may see it filled in even when a string
    // fails and the result is false.
    return RwString_ReadChunk(name, stream, RW_TEX_CHUNK_NAME_BYTES) &&
           RwString_ReadChunk(maskName, stream, RW_TEX_CHUNK_NAME_BYTES);
}

RwTex* RwTex_ReadChunk(RwByteStream* stream) {
    uint32_t word;
    char name[RW_TEX_CHUNK_NAME_BYTES], maskName[RW_TEX_CHUNK_NAME_BYTES];
    if (!RwTex_ReadChunkHead(stream, &word, name, maskName)) return nullptr;
    RwTex* texture = readTexture(word, name, maskName);
    if (!texture) {
        // The extension chunk still follows in the stream; skipping it lets the caller carry on
        // with the next chunk although this texture could not be had.
        RwExtensionTable_SkipChunk(RwTex_ExtensionTable(), stream);
        return nullptr;
    }
    // A texture found by name keeps the word and extensions it already has.
    const bool created = texture->refCount == 1;
    if (created) texture->filterAddressing = word & kStoredWordMask;
    const bool extensionsRead =
        created ? RwExtensionTable_ReadChunk(RwTex_ExtensionTable(), stream, texture) != nullptr
                : RwExtensionTable_SkipChunk(RwTex_ExtensionTable(), stream) != nullptr;
    if (!extensionsRead) {
        // Gives back the reference obtained by this read, whether the texture was created or
        // found.
        RwTex_Release(texture);
        return nullptr;
    }
    return texture;
}

int32_t RwTex_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                 RwExtSizeFn size) {
    return RwExtensionTable_SetStream(RwTex_ExtensionTable(), ownerId, read, write, size);
}
