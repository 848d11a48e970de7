// Fuzz target: settings files.

#include <cstdlib>
#include <string_view>

#include "harness.h"
#include "platform/win32/profile_text.h"

VELLORAN_FUZZ_TARGET(profile_text) {
    win32::ProfileText text =
        win32::ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    text.Find("Options", "Width");
    // A value set must be found again, whatever the file held before.
    text.Set("Options", "Width", "640");
    if (text.Find("Options", "Width") != "640") std::abort();
    text.RemoveKey("Options", "Height");
    text.RemoveSection("Sound");
    if (win32::ProfileText::Parse(text.Text()).Find("Options", "Width") != "640") std::abort();
    return 0;
}
