// Fuzz target: the registry's file.

#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "platform/win32/error.h"
#include "platform/win32/registry.h"

namespace {

using namespace win32;

// Opens one key from the input used as the registry's file, queries a value the file may hold,
// then sets another and demands the same bytes back. A query asks for the size first and fetches
// the data only if that succeeds.
void query(HKEY key, const char* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;
    BYTE data[16];
    // The real capacity replaces the size just reported, so a value of 20 bytes is still offered
    // only 16.
    size = sizeof data;
    RegQueryValueExA(key, name, nullptr, &type, data, &size);
}

void readRegistry(const uint8_t* data, size_t size) {
    SetRegistryFile(fuzz::HostPath(fuzz::WriteInputFile(data, size, ".reg")));
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Game", 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        query(key, "Name");
        // What is set must be read back, whatever else the file held.
        static const BYTE kValue[] = "800";
        // The size counts the closing zero: "800" is stored as 4 bytes and must come back as 4.
        if (RegSetValueExA(key, "Width", 0, REG_SZ, kValue, sizeof kValue) == ERROR_SUCCESS) {
            BYTE back[sizeof kValue] = {};
            DWORD backSize = sizeof back;
            if (RegQueryValueExA(key, "Width", nullptr, nullptr, back, &backSize) !=
                    ERROR_SUCCESS ||
                backSize != sizeof kValue || std::memcmp(back, kValue, sizeof kValue) != 0)
                fuzz::Fail("a value set was not read back");
        }
        RegCloseKey(key);
    }
    SetRegistryFile("");
}

}  // namespace

VELLORAN_FUZZ_TARGET(registry) { return fuzz::Run(data, size, readRegistry); }
