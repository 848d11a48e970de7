#pragma once

// Every text the player reads: one table, held by the app context and loaded
// at boot from the UTF-16 file "Misc\language.dat", one entry a line ("group
// entry name text"). A text is asked for by its key, group x 256 + entry, and
// may hold printf-style placeholders for the caller's arguments; entries
// whose name contains "Xml" are also found by name.

#include "framework/app/text_format.h"
#include "framework/app/text_key.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Unicode {

// Loads the table from the data directory + path; false only when the file
// cannot be opened. Lines add to the table and replace entries of their key.
bool Init(const char* path);
// The same from the bytes of such a file. Reading stops at the first line
// that does not begin with a number: its number (from 1), else 0.
size_t ReadTable(const uint8_t* bytes, size_t size);

// The text of key id, its "\n", "\r" and "\t" escapes replaced, formatted
// with the arguments; empty when the key is missing.
std::u16string GetTextArgs(TextKey id, const TextArg* args, size_t count);

template <class... Args>
std::u16string GetText(TextKey id, const Args&... args) {
    const auto list = Text_Args(args...);
    return GetTextArgs(id, list.data(), list.size());
}

// The text as read, stored under its name; a shared empty text when the name
// is missing. The reference stays valid until the app context goes.
const std::u16string& GetTextByName(const std::string& name);

}  // namespace Unicode

// Replaces every find in text by replacement, left to right, never inside a
// replacement made already. An empty find changes nothing.
void ReplaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement);
