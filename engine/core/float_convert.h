#pragma once
// Float to integer conversion of values that may be anything: read from a
// file, or computed from such. A plain cast of a NaN or of a value past the
// target's range is undefined; this one gives 0 for a NaN, the nearest end of
// the range past it, and cuts the rest toward zero.

#include <limits>
#include <type_traits>

template <typename Int>
constexpr Int RwFloat_ToInt(double value) {
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= 4, "exact in a double");
    using Limits = std::numeric_limits<Int>;
    if (!(value == value)) return 0;
    if (value <= double(Limits::min())) return Limits::min();
    if (value >= double(Limits::max())) return Limits::max();
    return static_cast<Int>(value);
}
