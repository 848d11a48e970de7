#pragma once

// Replaces a whole file at once: a reader sees either the old contents or the
// new ones, never a half-written file, even when the program or the machine
// stops in the middle. The settings file and the save games are written so.

#include "platform/win32/types.h"

#include <cstddef>

namespace win32 {

// Writes bytes to a temporary sibling of the file (its name + suffix),
// checks every write, flushes it to the disk and renames it over the file.
// The name goes through ResolvePath. On failure the file is unchanged, the
// temporary sibling removed, and the last error set.
BOOL ReplaceFileContents(const char* fileName, const void* bytes, size_t count,
                         const char* temporarySuffix = ".new");

// Test seam: every replacement's writes fail (a full disk) once this many
// bytes are written; a negative limit restores the disk.
void SetReplaceWriteLimit(long long bytes);

}  // namespace win32
