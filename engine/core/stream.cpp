/*
 * Gives open files, named files, memory buffers and caller-supplied callbacks one byte-stream
 * interface. Reads, writes and skips switch on the stream's kind; the exact, typed and allocating
 * reads are layered on RwByteStream_Read, and the write variants end in RwByteStream_Write. Files
 * opened for reading go through a read-ahead buffer, so the handle runs ahead of the stream by the
 * bytes still buffered, and skipping, closing and counting what is left must allow for that.
 * Stream objects come from a pool that lives from the module's open to its close, and
 * RwByteStream_Close hands them back.
 */
#include "engine/core/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kStreamPoolHint = 0x40404;
constexpr uint32_t kStreamHint = 0x30404;
constexpr uint32_t kGrowHint = 0x1030404;
constexpr uint32_t kStreamsPerBlock = 16;
constexpr uint32_t kMemoryGrowth = 512;         // the first buffer; each growth at least doubles it
constexpr uint32_t kPieceBytes = 256;           // raw bytes are written in pieces of this size
constexpr uint32_t kValuePieceBytes = 4096;     // converted arrays, in pieces of this size
constexpr uint32_t kAllocStep = 1u << 16;       // what ReadAlloc takes ahead of the data
constexpr uint32_t kReadAheadBytes = 1u << 20;  // a file's read-ahead; smaller files whole

struct StreamModule {
    RwBlockPool pool;
};

int32_t gStreamModuleOffset = -1;
// RwByteStream_Open tests this before it touches the pool, and closeStreamModule uses it to avoid
// destroying a pool that was not created.
bool gPoolLive = false;  // the pool exists from the module's open to its close

RwBlockPool* streamPool() {
    return &static_cast<StreamModule*>(RwKernel_Block(gStreamModuleOffset))->pool;
}

void* openStreamModule(void* instance, int32_t, int32_t) {
    if (!RwBlockPool_CreateIn(sizeof(RwByteStream), kStreamsPerBlock, alignof(RwByteStream), 1,
                              streamPool(), kStreamPoolHint))
        return nullptr;
    gPoolLive = true;
    return instance;
}

void* closeStreamModule(void* instance, int32_t, int32_t) {
    if (gPoolLive) RwBlockPool_Destroy(streamPool());
    gPoolLive = false;
    return instance;
}

void raiseCore(uint32_t code, const char* message) { RwFault_Report(RW_OWNER_CORE, code, message); }

void raiseBadKind() { raiseCore(RW_CORE_BAD_STREAM_KIND, "Invalid stream type"); }

// Only streams that RwByteStream_Open took from the pool go back to it.
void release(RwByteStream* stream) {
    if (stream->poolOwned) RwKernel_PoolFree(streamPool(), stream);
}

bool openFileByName(RwByteStream* stream, const char* name) {
    static const char* const kModes[] = {"rb", "wb", "ab"};
    // access - 1 indexes kModes, so the range must be checked first.
    if (stream->access < RW_STREAM_READ || stream->access > RW_STREAM_APPEND) {
        raiseCore(RW_CORE_BAD_ACCESS, "Invalid stream access type");
        return false;
    }
    stream->state.file.handle = RwFileSys_OpenFile(name, kModes[stream->access - 1]);
    if (!stream->state.file.handle) {
        RwFault_Report(0, RW_ERR_FILE_OPEN, "Unable to open file");
        return false;
    }
    return true;
}

// Reading and appending work directly in the caller's buffer, without a copy. Writing starts with
// no buffer and ignores target, which is why RwByteStream_Open lets it be null.
bool openMemory(RwByteStream* stream, const RwStreamMemory* target) {
    auto& memory = stream->state.memory;
    switch (stream->access) {
        case RW_STREAM_READ:
        case RW_STREAM_APPEND:
            memory.buffer = target->buffer;
            memory.size = target->size;
            // An appending stream starts with no room left, so its first write of any bytes
            // reallocates the caller's buffer. The buffer must therefore be one that
            // RwKernel_Realloc can take, and its address may change; RwByteStream_Close reports
            // the current one.
            memory.position = stream->access == RW_STREAM_APPEND ? target->size : 0;
            return true;
        case RW_STREAM_WRITE:
            memory = {0, 0, nullptr};
            return true;
        default:
            raiseCore(RW_CORE_BAD_ACCESS, "Invalid stream access type");
            return false;
    }
}

bool openKind(RwByteStream* stream, const void* target) {
    switch (stream->kind) {
        case RW_STREAM_FILE:
            // The handle stays the caller's: closing the stream does not close it.
            stream->state.file.handle = static_cast<RwFile*>(const_cast<void*>(target));
            return true;
        case RW_STREAM_FILENAME:
            return openFileByName(stream, static_cast<const char*>(target));
        case RW_STREAM_MEMORY:
            return openMemory(stream, static_cast<const RwStreamMemory*>(target));
        default:
            // The callback table is copied, so the caller's struct may go away after opening, but
            // what its data pointer refers to must last as long as the stream.
            stream->state.callbacks = *static_cast<const RwStreamCallbacks*>(target);
            return true;
    }
}

uint32_t readMemory(RwByteStream* stream, void* destination, uint32_t n) {
    auto& memory = stream->state.memory;
    // position does not pass size, so the subtraction cannot wrap. Asked for 16 bytes with 10
    // left, this reports the end of the stream, still copies the 10 and returns 10.
    uint32_t left = memory.size - memory.position;
    if (n > left) {
        raiseCore(RW_CORE_END_OF_STREAM, "End of stream");
        n = left;
    }
    if (n) std::memcpy(destination, memory.buffer + memory.position, n);
    memory.position += n;
    return n;
}

// Room for n more bytes. A write at least doubles the buffer, so a long
// series of writes reallocates a few dozen times; a writer that presizes
// knows what it needs and takes just that.
bool growMemory(RwByteStream* stream, uint32_t n, bool exact = false) {
    auto& memory = stream->state.memory;
    if (!memory.buffer) {
        memory.buffer = static_cast<uint8_t*>(RwKernel_Malloc(kMemoryGrowth, kStreamHint));
        if (!memory.buffer) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to allocate stream buffer");
            return false;
        }
        memory.size = kMemoryGrowth;
    }
    // For a stream being written, size is the buffer's capacity and position the number of bytes
    // written. At position 500 of 512, a write of 100 needs 600 and grows the buffer to 1024; with
    // exact set it grows to 600.
    if (memory.size - memory.position >= n) return true;
    // Near the 32-bit limit the buffer grows only by what the write needs.
    const uint64_t needed = uint64_t(memory.position) + n;
    uint64_t capacity = exact ? needed : std::max<uint64_t>(needed, 2 * uint64_t(memory.size));
    // Doubling 3 GiB would exceed what the 32-bit size can hold, so just the needed bytes are
    // tried. If those do not fit in 32 bits either, no allocation is made and the call fails.
    if (capacity > UINT32_MAX) capacity = needed;
    void* grown =
        capacity <= UINT32_MAX ? RwKernel_Realloc(memory.buffer, capacity, kGrowHint) : nullptr;
    // The old buffer is still valid after a failed reallocation, so the stream keeps it and what
    // was written so far.
    if (!grown) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to grow stream buffer");
        return false;
    }
    memory.buffer = static_cast<uint8_t*>(grown);
    memory.size = static_cast<uint32_t>(capacity);
    return true;
}

RwByteStream* writeMemory(RwByteStream* stream, const void* source, uint32_t n) {
    if (!growMemory(stream, n)) return nullptr;
    auto& memory = stream->state.memory;
    if (n) std::memcpy(memory.buffer + memory.position, source, n);
    memory.position += n;
    return stream;
}

// A buffer for reading a file ahead: 1 MiB (a scene file then costs a few
// dozen reads, whose calls weighed as much as the copies at 64 KiB), or the
// whole rest of a smaller file. Without the memory the stream reads unbuffered.
void startReadAhead(RwByteStream* stream) {
    auto& file = stream->state.file;
    // Cleared for every access mode, since the other file functions take a null buffer to mean an
    // unbuffered stream. Pool memory is not otherwise initialised here.
    file.buffer = nullptr;
    file.position = file.fill = file.capacity = 0;
    if (stream->access != RW_STREAM_READ) return;
    // A file with 5000 bytes left gets a buffer of 5000, one with 3 MiB left gets 1 MiB, and one
    // with nothing left gets none.
    const uint64_t left = RwFileSys_BytesLeft(file.handle);
    const uint32_t capacity = left < kReadAheadBytes ? uint32_t(left) : kReadAheadBytes;
    if (capacity == 0) return;
    file.buffer = static_cast<uint8_t*>(RwKernel_Malloc(capacity, kStreamHint));
    if (file.buffer) file.capacity = capacity;
}

uint32_t bufferedBytes(const RwByteStream* stream) {
    return stream->state.file.fill - stream->state.file.position;
}

// Takes up to n bytes out of the buffer.
uint32_t takeBuffered(RwByteStream* stream, uint8_t* destination, uint32_t n) {
    auto& file = stream->state.file;
    const uint32_t take = std::min(n, bufferedBytes(stream));
    if (take) std::memcpy(destination, file.buffer + file.position, take);
    file.position += take;
    return take;
}

// Keeps what is unread at the buffer's front and fills the rest from the file.
void refill(RwByteStream* stream) {
    auto& file = stream->state.file;
    // Both callers have used up or dropped the buffered bytes before they call, so kept is 0 for
    // them. The stream must have a buffer.
    const uint32_t kept = bufferedBytes(stream);
    if (kept) std::memmove(file.buffer, file.buffer + file.position, kept);
    file.position = 0;
    file.fill = kept + RwFileSys_Read(file.buffer + kept, 1, file.capacity - kept, file.handle);
}

// Tells a file that simply ended from a read that failed before the end.
void reportShortFile(RwFile* file) {
    if (RwFileSys_IsAtEnd(file))
        raiseCore(RW_CORE_END_OF_STREAM, "End of stream");
    else
        RwFault_Report(0, RW_ERR_SHORT_READ, "Read from stream failed");
}

uint32_t readFileStream(RwByteStream* stream, void* destination, uint32_t n) {
    auto& file = stream->state.file;
    auto* bytes = static_cast<uint8_t*>(destination);
    // Buffered bytes come first, because they precede the handle's position in the file. With 100
    // buffered and 300 wanted, 100 are taken, the buffer is refilled and 200 more come from it.
    uint32_t got = file.buffer ? takeBuffered(stream, bytes, n) : 0;
    if (got < n) {
        // What the buffer cannot hold goes straight to the caller.
        if (!file.buffer || n - got >= file.capacity) {
            // The buffer is empty at this point, so reading past it keeps the stream in order.
            got += RwFileSys_Read(bytes + got, 1, n - got, file.handle);
        } else {
            refill(stream);
            got += takeBuffered(stream, bytes + got, n - got);
        }
    }
    if (got < n) reportShortFile(file.handle);
    return got;
}

// Moves within the buffer when it can, then tries one refill, then seeks. With 1000 bytes held and
// a capacity of 1 MiB, skipping 5000 drops the 1000, refills and sets position to 4000.
RwByteStream* skipFile(RwByteStream* stream, uint32_t n) {
    auto& file = stream->state.file;
    const uint32_t held = file.buffer ? bufferedBytes(stream) : 0;
    if (n <= held) {
        file.position += n;
        return stream;
    }
    // One seek moves at most INT32_MAX bytes; any longer skip runs past the end
    // of every file this program reads.
    const bool pastEveryFile = n > uint32_t(INT32_MAX);
    // The handle already stands behind the held bytes, so only the remainder is left to skip from
    // there. The buffer must be emptied with it, or later reads would return bytes that were
    // skipped.
    n -= held;
    file.position = file.fill = 0;
    // A short skip past the buffer reads the next buffer instead of seeking.
    if (file.buffer && !pastEveryFile && n < file.capacity) {
        refill(stream);
        if (n <= file.fill) {
            file.position = n;
            return stream;
        }
        // The refill moved the handle on by fill bytes, so they come off the distance still to
        // seek.
        n -= file.fill;
        file.position = file.fill = 0;
    }
    if (pastEveryFile) {
        // Leaves the handle at the end, so that later reads find no data either.
        RwFileSys_Seek(file.handle, 0, RW_SEEK_FROM_END);
        raiseCore(RW_CORE_END_OF_STREAM, "End of stream");
        return nullptr;
    }
    if (RwFileSys_Seek(file.handle, static_cast<int32_t>(n), RW_SEEK_FROM_CURRENT) != 0) {
        if (RwFileSys_IsAtEnd(file.handle)) raiseCore(RW_CORE_END_OF_STREAM, "End of stream");
        return nullptr;
    }
    return stream;
}

// A file the caller keeps is left where the stream stopped reading it.
void stopReadAhead(RwByteStream* stream) {
    auto& file = stream->state.file;
    if (!file.buffer) return;
    // With 1000 bytes read ahead and 300 of them consumed, the handle is moved back by 700. A file
    // the stream opened by name needs no such step, as it is closed right after. The cast cannot
    // overflow, since the buffer holds at most 1 MiB.
    if (stream->kind == RW_STREAM_FILE && bufferedBytes(stream))
        RwFileSys_Seek(file.handle, -static_cast<int32_t>(bufferedBytes(stream)),
                       RW_SEEK_FROM_CURRENT);
    RwKernel_Free(file.buffer);
    file.buffer = nullptr;
}

// On a little-endian host values are stored as they lie in memory.
constexpr bool kStoredAsInMemory = std::endian::native == std::endian::little;

// Values of one width: one move where they are stored as in memory, else
// converted through a local piece buffer.
template <typename T, void (*Put)(uint8_t*, T)>
RwByteStream* writeValues(RwByteStream* stream, const T* values, uint32_t count) {
    // The byte count is worked out in 64 bits: 2^30 four-byte values make 2^32 bytes, one more
    // than a single write can take, and go through the piece loop instead.
    if (kStoredAsInMemory && uint64_t(count) * sizeof(T) <= UINT32_MAX)
        return RwByteStream_WriteDirect(stream, values, uint32_t(count * sizeof(T)));
    constexpr uint32_t kPerPiece = kValuePieceBytes / sizeof(T);
    uint8_t piece[kValuePieceBytes];
    while (count) {
        // 2500 four-byte values go out as 1024, 1024 and 452. If a later piece fails, the earlier
        // ones have already been written.
        const uint32_t take = count < kPerPiece ? count : kPerPiece;
        for (uint32_t i = 0; i < take; ++i) Put(piece + i * sizeof(T), values[i]);
        if (!RwByteStream_WriteDirect(stream, piece, take * sizeof(T))) return nullptr;
        values += take;
        count -= take;
    }
    return stream;
}

// Mirrors writeValues: one read straight into values where the layout matches, else piece by piece
// through Get. After a failure part of values may already be filled.
template <typename T, T (*Get)(const uint8_t*)>
RwByteStream* readValues(RwByteStream* stream, T* values, uint32_t count) {
    if (kStoredAsInMemory && uint64_t(count) * sizeof(T) <= UINT32_MAX)
        return RwByteStream_ReadExact(stream, values, uint32_t(count * sizeof(T)));
    constexpr uint32_t kPerPiece = kValuePieceBytes / sizeof(T);
    uint8_t piece[kValuePieceBytes];
    while (count) {
        const uint32_t take = count < kPerPiece ? count : kPerPiece;
        if (!RwByteStream_ReadExact(stream, piece, take * sizeof(T))) return nullptr;
        for (uint32_t i = 0; i < take; ++i) values[i] = Get(piece + i * sizeof(T));
        values += take;
        count -= take;
    }
    return stream;
}

}  // namespace

bool RwByteStream_AttachModule() {
    gStreamModuleOffset = RwKernel_RegisterExtension(sizeof(StreamModule), RW_OWNER_STREAM,
                                                     openStreamModule, closeStreamModule);
    return gStreamModuleOffset >= 0;
}

// Takes the stream object first and gives it back if the kind, the target or the opening fails, so
// a null result leaves nothing to close. Failing to get a read-ahead buffer does not count as a
// failure.
RwByteStream* RwByteStream_Open(uint32_t kind, uint32_t access, const void* target) {
    if (!gPoolLive) {
        RwFault_Report(0, RW_ERR_BAD_STATE, "Streams need a started engine");
        return nullptr;
    }
    auto* stream = static_cast<RwByteStream*>(RwKernel_PoolAlloc(streamPool(), kStreamHint));
    if (!stream) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to allocate stream");
        return nullptr;
    }
    stream->kind = kind;
    stream->access = access;
    stream->poolOwned = 1;
    stream->consumed = 0;
    bool opened = false;
    if (kind < RW_STREAM_FILE || kind > RW_STREAM_CALLBACKS)
        raiseBadKind();
    else if (!target && !(kind == RW_STREAM_MEMORY && access == RW_STREAM_WRITE))
        RwFault_Report(0, RW_ERR_NULL_ARG, "Stream target missing");
    else
        opened = openKind(stream, target);
    // Has to follow openKind, which sets the handle that the read-ahead is sized from.
    if (opened && (kind == RW_STREAM_FILE || kind == RW_STREAM_FILENAME)) startReadAhead(stream);
    if (!opened) {
        release(stream);
        return nullptr;
    }
    return stream;
}

// Answers 1 on success; for a file opened by name the result tells whether closing it worked. The
// stream must not be used afterwards.
int RwByteStream_Close(RwByteStream* stream, RwStreamMemory* memoryOut) {
    int result = 1;
    switch (stream->kind) {
        case RW_STREAM_FILE:
            stopReadAhead(stream);
            break;
        case RW_STREAM_FILENAME:
            stopReadAhead(stream);
            result = RwFileSys_CloseFile(stream->state.file.handle) == 0;  // the layer answers 0
            break;
        case RW_STREAM_MEMORY:
            // A buffer being read belongs to the caller and is left alone.
            if (stream->access == RW_STREAM_READ) break;
            // Hands over the buffer with the number of bytes written, not its capacity: after 600
            // bytes in a buffer of 1024 the reported size is 600. The caller then owns the buffer.
            if (memoryOut)
                *memoryOut = {stream->state.memory.buffer, stream->state.memory.position};
            else if (stream->access == RW_STREAM_WRITE)
                RwKernel_Free(stream->state.memory.buffer);  // nobody else holds it
            break;
        case RW_STREAM_CALLBACKS:
            if (stream->state.callbacks.close)
                stream->state.callbacks.close(stream->state.callbacks.data);
            break;
        default:
            raiseBadKind();
            return 0;
    }
    release(stream);
    return result;
}

namespace {

uint32_t readAny(RwByteStream* stream, void* destination, uint32_t n) {
    switch (stream->kind) {
        case RW_STREAM_MEMORY:
            return readMemory(stream, destination, n);
        case RW_STREAM_CALLBACKS: {
            const RwStreamCallbacks& callbacks = stream->state.callbacks;
            // A missing read callback counts as delivering nothing.
            return callbacks.read ? callbacks.read(callbacks.data, destination, n) : 0;
        }
        case RW_STREAM_FILE:
        case RW_STREAM_FILENAME:
            return readFileStream(stream, destination, n);
        default:
            raiseBadKind();
            return 0;
    }
}

RwByteStream* skipAny(RwByteStream* stream, uint32_t n) {
    switch (stream->kind) {
        case RW_STREAM_MEMORY: {
            auto& memory = stream->state.memory;
            // Compared against what is left, so a huge n cannot wrap past the check.
            if (n > memory.size - memory.position) {
                // A skip that is too long still moves to the end, so nothing more can be read
                // after the failure.
                memory.position = memory.size;
                raiseCore(RW_CORE_END_OF_STREAM, "End of stream");
                return nullptr;
            }
            memory.position += n;
            return stream;
        }
        case RW_STREAM_FILE:
        case RW_STREAM_FILENAME:
            return skipFile(stream, n);
        case RW_STREAM_CALLBACKS: {
            const RwStreamCallbacks& callbacks = stream->state.callbacks;
            // Both a missing callback and one that answers zero make the skip fail, with no fault
            // reported here.
            return callbacks.skip && callbacks.skip(callbacks.data, n) ? stream : nullptr;
        }
        default:
            raiseBadKind();
            return nullptr;
    }
}

}  // namespace

// Counts the bytes actually delivered, so consumed stays right after a short read too.
uint32_t RwByteStream_Read(RwByteStream* stream, void* destination, uint32_t n) {
    const uint32_t got = readAny(stream, destination, n);
    stream->consumed += got;
    return got;
}

// A failed skip adds nothing to consumed, even if the position has moved.
RwByteStream* RwByteStream_Skip(RwByteStream* stream, uint32_t n) {
    if (n == 0) return stream;
    if (!skipAny(stream, n)) return nullptr;
    stream->consumed += n;
    return stream;
}

uint32_t RwByteStream_Consumed(const RwByteStream* stream) { return stream->consumed; }

// Tells whether n more bytes can be read, without reading them. Callback streams cannot be asked
// and answer true, so a caller must still handle a short read.
bool RwByteStream_CanDeliver(const RwByteStream* stream, uint64_t n) {
    switch (stream->kind) {
        case RW_STREAM_MEMORY:
            return n <= uint64_t(stream->state.memory.size - stream->state.memory.position);
        case RW_STREAM_FILE:
        case RW_STREAM_FILENAME:
            // Buffered bytes have already left the handle's count and are added back: 700 buffered
            // and 2000 still in the file make 2700.
            return n <= RwFileSys_BytesLeft(stream->state.file.handle) +
                            (stream->state.file.buffer ? bufferedBytes(stream) : 0);
        default:
            return true;
    }
}

// Answers false when the product does not fit in 64 bits, such as 2^32 items of 2^32 bytes.
bool RwByteStream_CountBytes(uint64_t count, uint64_t size, uint64_t* bytes) {
    return !__builtin_mul_overflow(count, size, bytes);
}

// Meant to run before a count read from the data is used: an overflowing product or one beyond
// what the stream holds is reported with the caller's message.
bool RwByteStream_Holds(const RwByteStream* stream, uint64_t count, uint64_t size,
                        const char* message) {
    uint64_t bytes = 0;
    if (RwByteStream_CountBytes(count, size, &bytes) && RwByteStream_CanDeliver(stream, bytes))
        return true;
    RwFault_Report(0, RW_ERR_SHORT_READ, message);
    return false;
}

// Reads n bytes into a new allocation, which the caller must free. The check up front refuses a
// count larger than a file or memory stream holds. Callback streams pass that check, so memory is
// taken step by step and stays at most 64 KiB ahead of the data received.
uint8_t* RwByteStream_ReadAlloc(RwByteStream* stream, uint32_t n, uint32_t hint) {
    if (!RwByteStream_Holds(stream, n, 1, "Stream holds fewer bytes than its count"))
        return nullptr;
    uint8_t* bytes = nullptr;
    uint32_t got = 0;
    do {
        // For n = 150000 the steps are 65536, 65536 and 18928.
        const uint32_t step = n - got < kAllocStep ? n - got : kAllocStep;
        // With n = 0 the loop still runs once and asks for one byte, so an empty read gives a
        // pointer rather than null, which would mean failure.
        auto* grown =
            static_cast<uint8_t*>(RwKernel_Realloc(bytes, size_t(got) + step + (n == 0), hint));
        if (!grown) {
            // A failed reallocation leaves the old block allocated, so it is freed here.
            RwKernel_Free(bytes);
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Unable to allocate stream data");
            return nullptr;
        }
        bytes = grown;
        if (!RwByteStream_ReadExact(stream, bytes + got, step)) {
            RwKernel_Free(bytes);
            return nullptr;
        }
        got += step;
    } while (got < n);
    return bytes;
}

RwByteStream* RwByteStream_Write(RwByteStream* stream, const void* source, uint32_t n) {
    switch (stream->kind) {
        case RW_STREAM_MEMORY:
            return writeMemory(stream, source, n);
        case RW_STREAM_CALLBACKS: {
            const RwStreamCallbacks& callbacks = stream->state.callbacks;
            return callbacks.write && callbacks.write(callbacks.data, source, n) ? stream : nullptr;
        }
        case RW_STREAM_FILE:
        case RW_STREAM_FILENAME:
            // Goes straight to the handle: only streams opened for reading have a buffer, so there
            // is nothing to flush.
            if (RwFileSys_Write(source, 1, n, stream->state.file.handle) != n) {
                RwFault_Report(0, RW_ERR_WRITE, "Write to stream failed");
                return nullptr;
            }
            return stream;
        default:
            raiseBadKind();
            return nullptr;
    }
}

// Makes room for n bytes beyond the current position. A new stream presized to 2000 gets the first
// 512 and is then grown to exactly 2000. For other kinds and for reading there is nothing to do,
// and the answer is true.
bool RwByteStream_Presize(RwByteStream* stream, uint32_t n) {
    if (stream->kind != RW_STREAM_MEMORY || stream->access == RW_STREAM_READ) return true;
    return growMemory(stream, n, true);
}

// All or nothing for the caller, though the bytes that did arrive are in destination and count as
// consumed. For memory and file streams this fault follows the one the reader itself reported.
RwByteStream* RwByteStream_ReadExact(RwByteStream* stream, void* destination, uint32_t n) {
    if (RwByteStream_Read(stream, destination, n) != n) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Stream ended before the data did");
        return nullptr;
    }
    return stream;
}

// Copies through a small local buffer, so 600 bytes reach the stream as writes of 256, 256 and 88.
// When one fails, the pieces before it stay written.
RwByteStream* RwByteStream_WriteBuffered(RwByteStream* stream, const void* source, uint32_t n) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    uint8_t piece[kPieceBytes];
    while (n) {
        const uint32_t take = n < kPieceBytes ? n : kPieceBytes;
        std::memcpy(piece, bytes, take);
        if (!RwByteStream_WriteDirect(stream, piece, take)) return nullptr;
        bytes += take;
        n -= take;
    }
    return stream;
}

RwByteStream* RwByteStream_WriteDirect(RwByteStream* stream, const void* source, uint32_t n) {
    return RwByteStream_Write(stream, source, n);
}

// In this group count is the number of values, not bytes: three 16-bit values consume 6 bytes. The
// stream's bytes are little-endian on every host.
RwByteStream* RwByteStream_ReadU16(RwByteStream* stream, uint16_t* values, uint32_t count) {
    return readValues<uint16_t, RwLE_GetU16>(stream, values, count);
}
RwByteStream* RwByteStream_ReadI16(RwByteStream* stream, int16_t* values, uint32_t count) {
    return readValues<int16_t, RwLE_GetI16>(stream, values, count);
}
RwByteStream* RwByteStream_ReadU32(RwByteStream* stream, uint32_t* values, uint32_t count) {
    return readValues<uint32_t, RwLE_GetU32>(stream, values, count);
}
RwByteStream* RwByteStream_ReadI32(RwByteStream* stream, int32_t* values, uint32_t count) {
    return readValues<int32_t, RwLE_GetI32>(stream, values, count);
}
RwByteStream* RwByteStream_ReadF32(RwByteStream* stream, float* values, uint32_t count) {
    return readValues<float, RwLE_GetF32>(stream, values, count);
}

// The writers store what the readers above expect, so values written on one host read back the
// same on a host of the other byte order.
RwByteStream* RwByteStream_WriteU16(RwByteStream* stream, const uint16_t* values, uint32_t count) {
    return writeValues<uint16_t, RwLE_PutU16>(stream, values, count);
}
RwByteStream* RwByteStream_WriteI16(RwByteStream* stream, const int16_t* values, uint32_t count) {
    return writeValues<int16_t, RwLE_PutI16>(stream, values, count);
}
RwByteStream* RwByteStream_WriteU32(RwByteStream* stream, const uint32_t* values, uint32_t count) {
    return writeValues<uint32_t, RwLE_PutU32>(stream, values, count);
}
RwByteStream* RwByteStream_WriteI32(RwByteStream* stream, const int32_t* values, uint32_t count) {
    return writeValues<int32_t, RwLE_PutI32>(stream, values, count);
}
// As with the other writers, a count of 0 is passed on as a write of no bytes on a little-endian
// host and returns the stream at once elsewhere.
RwByteStream* RwByteStream_WriteF32(RwByteStream* stream, const float* values, uint32_t count) {
    return writeValues<float, RwLE_PutF32>(stream, values, count);
}
