// Zero-filled memory for resource contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace d3d9 {

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

// calloc rather than a value-initialised new[]: large blocks come from the
// system already zeroed and stay untouched until used, where new[] writes
// every byte (a byte at a time in unoptimised builds). Null only when out
// of memory, for no bytes too.
inline ZeroedBytes AllocateZeroed(size_t count) {
    return ZeroedBytes(static_cast<uint8_t*>(std::calloc(count == 0 ? 1 : count, 1)));
}

}  // namespace d3d9
