#pragma once

// Replaces a whole file at once: a reader sees either the old contents or the
// new ones, never a half-written file, even when the program or the machine
// stops in the middle. The settings file and the save games are written so.

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

namespace win32 {

// Writes bytes to a temporary sibling of the file (its name + the suffix),
// checks every write, flushes it to the disk, renames it over the file and
// flushes the folder. The name goes through ResolvePath. When a step before
// the rename fails the file is unchanged and the temporary sibling removed;
// every failure sets the last error. A failed flush of the folder after the
// rename also answers FALSE: the new contents are in place but may not
// survive a crash.
BOOL ReplaceFileContents(const char* fileName, const void* bytes, size_t count,
                         const char* temporarySuffix = ".new");

// Test seam: writes fail as on a full disk once this many bytes of a
// replacement are written; negative restores real writes.
void SetFileReplaceFailureForTest(int64_t afterBytes);

}  // namespace win32
