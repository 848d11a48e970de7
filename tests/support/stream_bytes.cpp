/*
 * Runs a caller's writer or reader over a memory stream and closes the stream whatever the
 * callback returned.
 */
#include "tests/support/stream_bytes.h"

#include <gtest/gtest.h>

#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace test {

std::vector<uint8_t> WrittenBytes(const std::function<bool(RwByteStream*)>& writer) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    EXPECT_TRUE(stream && writer(stream));
    // Zeroed, so that a stream that did not open gives an empty vector; otherwise the close fills
    // in the buffer, which is copied out before it is freed.
    RwStreamMemory memory{};
    if (stream) RwByteStream_Close(stream, &memory);
    std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    return bytes;
}

bool ReadBytes(std::vector<uint8_t>& bytes, const std::function<bool(RwByteStream*)>& read) {
    RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    if (!stream) return false;
    const bool done = read(stream);
    RwByteStream_Close(stream, nullptr);
    return done;
}

}  // namespace test
