#pragma once
// The typeface folder of the typeface targets: a glyph grid picture ("grid")
// waits there for metrics that name one, and ".bmp" textures can be read.

#include <cstddef>
#include <cstdint>

struct Rt2dTypeface;

namespace fuzz {

// The input as the typeface "input", loaded apart from the toolkit's cache;
// null when it cannot be loaded. Its owner destroys it.
Rt2dTypeface* LoadInputTypeface(const uint8_t* data, size_t size);

}  // namespace fuzz
