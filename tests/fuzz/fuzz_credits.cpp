// Fuzz target: the credits' text file, lines read as the roll reads them.

#include <string_view>

#include "game/screens/credits.h"
#include "harness.h"

namespace {

void readCredits(const uint8_t* data, size_t size) {
    const CreditsScript script =
        Credits_Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (script.pauseLine > int32_t(script.lines.size())) fuzz::Fail("a pause line past the lines");
    for (const CreditText& line : script.lines) {
        if (line.text.empty()) fuzz::Fail("an empty shown line");
        // A heading's colour code and the rest of at most one read line.
        if (line.text.size() > 1023 + 9) fuzz::Fail("a line longer than the reader's buffer");
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(credits) { return fuzz::Run(data, size, readCredits); }
