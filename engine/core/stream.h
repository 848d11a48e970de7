#pragma once
// The byte stream under every chunk reader and writer: an open file of the
// file-system layer, a file opened by name, a memory buffer, or caller
// callbacks. Streams come from the stream module's pool (owner id 1028) and
// can be opened only while the engine is started.

#include <cstdint>

struct RwFile;

enum : uint32_t {
    RW_STREAM_FILE = 1,      // an open file of the file-system layer; left open at close
    RW_STREAM_FILENAME = 2,  // a file opened by name and closed with the stream
    RW_STREAM_MEMORY = 3,
    RW_STREAM_CALLBACKS = 4,
};

enum : uint32_t {
    RW_STREAM_READ = 1,
    RW_STREAM_WRITE = 2,
    RW_STREAM_APPEND = 3,
};

// Target of a memory stream, and what Close hands back for write or append:
// the buffer then belongs to the caller (free it with RwKernel_Free).
struct RwStreamMemory {
    uint8_t* buffer;
    uint32_t size;
};

// Target of a callback stream; the five words are copied at open.
struct RwStreamCallbacks {
    void (*close)(void* data);
    uint32_t (*read)(void* data, void* destination, uint32_t n);  // bytes read
    int (*write)(void* data, const void* source, uint32_t n);     // non-zero on success
    int (*skip)(void* data, uint32_t n);                          // non-zero on success
    void* data;
};

struct RwByteStream {
    uint32_t kind;
    uint32_t access;
    union {
        // Kinds 1 and 2. Read access reads ahead into one buffer, so most
        // reads and skips are a copy or a step within it.
        struct {
            RwFile* handle;
            uint8_t* buffer;    // read ahead; null unbuffered
            uint32_t position;  // next unread byte of the buffer
            uint32_t fill;      // bytes the buffer holds
            uint32_t capacity;
        } file;
        struct {
            uint32_t position;
            uint32_t size;  // capacity while writing
            uint8_t* buffer;
        } memory;
        RwStreamCallbacks callbacks;
    } state;
    uint32_t poolOwned;  // 1: close returns the record to the pool
    uint32_t consumed;   // bytes read or skipped since open
};

// Registers the stream module's engine-instance block (owner id 1028).
bool RwByteStream_AttachModule();

// Target: kind 1 the RwFile*, kind 2 the file name, kind 3 an RwStreamMemory*
// (ignored for write access), kind 4 an RwStreamCallbacks*.
RwByteStream* RwByteStream_Open(uint32_t kind, uint32_t access, const void* target);
// Non-zero on success; memory streams opened for write or append fill memoryOut.
int RwByteStream_Close(RwByteStream* stream, RwStreamMemory* memoryOut);

uint32_t RwByteStream_Read(RwByteStream* stream, void* destination, uint32_t n);
RwByteStream* RwByteStream_Write(RwByteStream* stream, const void* source, uint32_t n);
RwByteStream* RwByteStream_Skip(RwByteStream* stream, uint32_t n);
// Bytes read or skipped since open, so a reader can skip what a callee left unread.
uint32_t RwByteStream_Consumed(const RwByteStream* stream);

// Whether the stream can still deliver n bytes. Readers ask this before sizing
// anything by a count read from the stream: memory streams and files answer
// exactly (size - position). Callback streams cannot tell and answer true;
// what their readers take by a count goes through RwByteStream_ReadAlloc.
bool RwByteStream_CanDeliver(const RwByteStream* stream, uint64_t n);
// count * size, false when the product overflows 64 bits.
bool RwByteStream_CountBytes(uint64_t count, uint64_t size, uint64_t* bytes);
// Whether the stream can still deliver count values of size bytes each;
// when not, reports 0x8000001A with the message and answers false.
bool RwByteStream_Holds(const RwByteStream* stream, uint64_t count, uint64_t size,
                        const char* message);
// A new engine allocation holding the next n bytes, taken in bounded steps as
// they arrive, so a count the stream cannot back costs at most one step;
// null (with a fault) when the stream ends first. Free it with RwKernel_Free.
uint8_t* RwByteStream_ReadAlloc(RwByteStream* stream, uint32_t n, uint32_t hint);

// Makes room for n more bytes in one step in a memory stream being written,
// so a writer that knows its size grows the buffer once; other streams need
// nothing. False (with 0x80000013) when the memory cannot be had.
bool RwByteStream_Presize(RwByteStream* stream, uint32_t n);

// Exactly n raw bytes, else 0x8000001A and null.
RwByteStream* RwByteStream_ReadExact(RwByteStream* stream, void* destination, uint32_t n);
// Raw bytes in pieces of at most 256, each copied through a local buffer first.
RwByteStream* RwByteStream_WriteBuffered(RwByteStream* stream, const void* source, uint32_t n);
// Raw bytes in one piece.
RwByteStream* RwByteStream_WriteDirect(RwByteStream* stream, const void* source, uint32_t n);

// Arrays of stored values, little-endian, count values each; reads fail with
// 0x8000001A and null when the stream holds fewer.
RwByteStream* RwByteStream_ReadU16(RwByteStream* stream, uint16_t* values, uint32_t count);
RwByteStream* RwByteStream_ReadI16(RwByteStream* stream, int16_t* values, uint32_t count);
RwByteStream* RwByteStream_ReadU32(RwByteStream* stream, uint32_t* values, uint32_t count);
RwByteStream* RwByteStream_ReadI32(RwByteStream* stream, int32_t* values, uint32_t count);
RwByteStream* RwByteStream_ReadF32(RwByteStream* stream, float* values, uint32_t count);
RwByteStream* RwByteStream_WriteU16(RwByteStream* stream, const uint16_t* values, uint32_t count);
RwByteStream* RwByteStream_WriteI16(RwByteStream* stream, const int16_t* values, uint32_t count);
RwByteStream* RwByteStream_WriteU32(RwByteStream* stream, const uint32_t* values, uint32_t count);
RwByteStream* RwByteStream_WriteI32(RwByteStream* stream, const int32_t* values, uint32_t count);
RwByteStream* RwByteStream_WriteF32(RwByteStream* stream, const float* values, uint32_t count);
