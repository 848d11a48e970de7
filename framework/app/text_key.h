#pragma once

// The key of a language-table line: group x 256 + entry. No number converts
// to one, so a text is named where it belongs; a key that a data file or a
// save holds becomes one where it is read.

#include <cstdint>

enum class TextKey : int32_t {};

// The line `offset` keys on, for runs of lines the table lists in order.
constexpr TextKey operator+(TextKey key, int32_t offset) {
    return TextKey{static_cast<int32_t>(key) + offset};
}
