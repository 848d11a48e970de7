// Fuzz target: the load menu's look at a save slot (its two descriptions),
// the input standing as the file of slot 0 under the current folder.

#include <string>

#include "game/model/save_game.h"
#include "harness.h"

namespace {

void readProbeSaveSlot(const uint8_t* data, size_t size) {
    fuzz::WriteFile(SaveSlotPath(0), data, size);
    std::u16string first, second;
    ProbeSaveSlot(0, &first, &second);
    ProbeSaveSlot(0, nullptr, nullptr);
}

}  // namespace

VELLORAN_FUZZ_TARGET(probe_save_slot) { return fuzz::Run(data, size, readProbeSaveSlot); }
