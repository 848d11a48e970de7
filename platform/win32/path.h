#pragma once

// The one way every file access of the program finds its file. The program
// names files as on Windows: with backslashes and in any letter case, and a
// real installation's data directory is read unchanged.

#include <string>
#include <string_view>

namespace win32 {

// The host path of a program path. "\" and "/" both separate components;
// ".", ".." and empty components are taken lexically, as Windows does. Each
// existing component takes the case it has on disk (an exact match first,
// then a case-insensitive one); the first component that does not exist and
// all after it keep the case given, so a new file gets the program's name.
// Relative paths are taken from the current directory and the answer is
// absolute. Null or empty answers empty.
std::string ResolvePath(const char* path);

// Drops the cached listing of the directory that holds hostPath (a resolved
// path); the calls of this layer that create entries call it. Files created
// by other means are still found: a lookup that misses re-reads a directory
// that has changed since it was listed.
void ForgetParentListing(const std::string& hostPath);

// File names compare without regard to the case of ASCII letters, as the
// names of the program and its data are ASCII.
inline char FoldNameCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);
// The order of names in listings: ignoring case, then by bytes.
bool NameOrderLess(std::string_view a, std::string_view b);

}  // namespace win32
