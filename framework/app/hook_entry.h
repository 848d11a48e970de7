#pragma once

// One entry of a hooks record as a boot check sees it: its name and whether
// it is filled.

#include <initializer_list>

struct HookEntry {
    const char* name;
    bool filled;
};

// The name of the first entry left empty, or null when all are filled.
inline const char* HookEntry_FirstEmpty(std::initializer_list<HookEntry> entries) {
    for (const HookEntry& entry : entries)
        if (!entry.filled) return entry.name;
    return nullptr;
}
