#pragma once
// Reads one extension sub-chunk without trusting it: every field, count and
// embedded chunk must fit in the sub-chunk's length, else the read fails with
// the engine's short-read fault.

#include <cstdint>

struct RwByteStream;

class FwChunkReader {
public:
    FwChunkReader(RwByteStream* stream, int32_t length);

    bool U8(uint8_t* value);
    bool U16(uint16_t* value);
    bool I16(int16_t* value);
    bool I32(int32_t* value);
    bool F32(float* value);
    bool U16Array(uint16_t* values, uint32_t count);
    // Whether count entries of entryBytes each still fit.
    bool Holds(uint64_t count, uint32_t entryBytes) const;

    // The header of a chunk of the given type; its body must fit.
    bool BeginChunk(uint32_t type);
    // After an engine reader took the body: fails when it went past the body,
    // else skips what it left.
    bool EndChunk();

    RwByteStream* Stream() const { return stream_; }

    // Reports the short-read fault; answers false.
    static bool Refuse(const char* what);

private:
    bool Take(uint8_t* out, uint32_t n);

    RwByteStream* stream_;
    uint32_t remaining_;
    uint32_t chunkStart_ = 0;
    uint32_t chunkLength_ = 0;
};

// Writing: each answers false when the stream refuses.
bool FwWriteI32(RwByteStream* stream, int32_t value);
bool FwWriteU8(RwByteStream* stream, uint8_t value);
bool FwWriteU16(RwByteStream* stream, uint16_t value);
bool FwWriteF32(RwByteStream* stream, float value);
