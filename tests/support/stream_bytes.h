#pragma once
// Memory streams over byte vectors: what a writer leaves in one, and a read
// over a fresh one.

#include <cstdint>
#include <functional>
#include <vector>

struct RwByteStream;

namespace test {

// The bytes the writer left; the writer must succeed.
std::vector<uint8_t> WrittenBytes(const std::function<bool(RwByteStream*)>& writer);

// Runs the read over a read stream of the bytes; false when the stream
// cannot be opened.
bool ReadBytes(std::vector<uint8_t>& bytes, const std::function<bool(RwByteStream*)>& read);

}  // namespace test
