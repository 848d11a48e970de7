/*
 * Reads and writes strings as chunks. Writing sends a header, the characters and a zero fill that
 * brings the body to a multiple of 4. Reading skips ahead to the next string chunk and feeds its
 * body in small pieces to put, which stores characters up to the first zero, either in the
 * caller's buffer or in an allocation that grow enlarges on demand. A successful read consumes the
 * whole body, even past that zero, so the stream is left at the next chunk.
 */
#include "engine/core/string_chunk.h"

#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kStringHint = 0x30002;
constexpr uint32_t kStringGrowHint = 0x1030002;
constexpr uint32_t kPiece8 = 64;    // 8-bit bodies are read in pieces of this size
constexpr uint32_t kPiece16 = 128;  // and 16-bit ones in pieces of this size
constexpr size_t kFirstAllocation = 64;

// Where the characters of one body go, up to its first zero. A buffer of our
// own grows as characters arrive, so a bogus length costs nothing until the
// stream really holds that much; it never outgrows the body.
struct Text {
    char* chars;
    size_t capacity;  // bytes, terminator included
    // Upper bound for capacity: room for every character of the body plus the terminator.
    size_t limit;     // characters in the body + 1
    size_t length;
    bool owned;
    bool ended;
};

// Doubles the buffer, capped at the limit: a 200-character body goes from 65 to 130 to 201 bytes.
// The pointer is replaced only on success, so after a failure RwString_ReadChunk still has the old
// one to free.
bool grow(Text& text) {
    const size_t capacity = text.capacity * 2 < text.limit ? text.capacity * 2 : text.limit;
    auto* chars = static_cast<char*>(RwKernel_Realloc(text.chars, capacity, kStringGrowHint));
    if (!chars) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to allocate string");
        return false;
    }
    text.chars = chars;
    text.capacity = capacity;
    return true;
}

bool put(Text& text, char c) {
    // Characters after the first zero are padding; they are accepted and dropped so that the body
    // is still read to its end.
    if (text.ended) return true;
    if (c == 0) {
        text.ended = true;
        return true;
    }
    // One byte stays reserved for the terminator: a 33-byte caller buffer takes 32 characters and
    // the 33rd is refused.
    if (text.length + 1 >= text.capacity) {
        if (!text.owned) {
            RwFault_Report(0, RW_ERR_NAME_TOO_LONG, "String longer than its buffer");
            return false;
        }
        if (!grow(text)) return false;
    }
    text.chars[text.length++] = c;
    return true;
}

bool readBody8(RwByteStream* stream, uint32_t length, Text& text) {
    uint8_t piece[kPiece8];
    while (length) {
        const uint32_t take = length < kPiece8 ? length : kPiece8;
        if (!RwByteStream_ReadExact(stream, piece, take)) return false;
        for (uint32_t i = 0; i < take; ++i)
            if (!put(text, static_cast<char>(piece[i]))) return false;
        length -= take;
    }
    return true;
}

bool readBody16(RwByteStream* stream, uint32_t length, Text& text) {
    uint8_t piece[kPiece16];
    while (length) {
        const uint32_t take = length < kPiece16 ? length : kPiece16;
        if (!RwByteStream_ReadExact(stream, piece, take)) return false;
        // The piece size is even, so no unit straddles two pieces. An odd last byte is consumed
        // but yields no character. A unit whose low byte is zero ends the string, whatever its
        // high byte.
        for (uint32_t i = 0; i + 1 < take; i += 2)
            if (!put(text, static_cast<char>(piece[i]))) return false;  // low byte of the unit
        length -= take;
    }
    return true;
}

// The next string chunk's header; other chunks are skipped.
bool findStringChunk(RwByteStream* stream, uint32_t* type, uint32_t* length) {
    for (;;) {
        uint32_t version;
        if (!RwChunkHead_ReadRaw(stream, type, length, &version, nullptr)) return false;
        if (!RwChunkHead_IsVersionReadable(version)) {
            RwFault_Report(0, RW_ERR_BAD_VERSION, "Chunk version outside the readable range");
            return false;
        }
        if (*type == RW_CHUNK_STRING || *type == RW_CHUNK_STRING16) return true;
        if (!RwByteStream_Skip(stream, *length)) return false;
    }
}

}  // namespace

uint32_t RwString_GetStreamSize(const char* string) {
    const size_t length = string ? std::strlen(string) : 0;
    // Rounds up past at least one zero byte: 3 characters give 4, 4 give 8, and an empty string
    // gives 4.
    return static_cast<uint32_t>((length + 4) & ~size_t{3});
}

const char* RwString_WriteChunk(const char* string, RwByteStream* stream) {
    if (!string) string = "";
    const uint32_t length = static_cast<uint32_t>(std::strlen(string));
    const uint32_t body = RwString_GetStreamSize(string);
    // The fill is 1 to 4 bytes long, so four zeros cover every case.
    static const uint8_t kZeros[4] = {};
    if (!RwChunkHead_Write(stream, RW_CHUNK_STRING, body) ||
        !RwByteStream_Write(stream, string, length) ||
        !RwByteStream_Write(stream, kZeros, body - length))
        return nullptr;
    return string;
}

char* RwString_ReadChunk(char* buffer, RwByteStream* stream, uint32_t bufferBytes) {
    // A buffer without room for even the terminator is refused before the stream is touched.
    if (buffer && bufferBytes == 0) return nullptr;
    uint32_t type, length;
    if (!findStringChunk(stream, &type, &length)) return nullptr;

    const size_t characters = type == RW_CHUNK_STRING ? length : length / 2;
    Text text{buffer, bufferBytes, characters + 1, 0, buffer == nullptr, false};
    if (text.owned) {
        // Short bodies get their exact size at once; from 64 characters on the start is 65 bytes,
        // and put grows it as needed.
        text.capacity = characters < kFirstAllocation ? characters + 1 : kFirstAllocation + 1;
        text.chars = static_cast<char*>(RwKernel_Malloc(text.capacity, kStringHint));
        if (!text.chars) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to allocate string");
            return nullptr;
        }
    }
    const bool read = type == RW_CHUNK_STRING ? readBody8(stream, length, text)
                                              : readBody16(stream, length, text);
    // A caller's buffer may hold the characters stored so far, without a terminator.
    if (!read) {
        if (text.owned) RwKernel_Free(text.chars);
        return nullptr;
    }
    // put keeps length below capacity, so this write stays inside the buffer.
    text.chars[text.length] = 0;
    return text.chars;
}
