/*
 * Holds the one global record of game callbacks and answers questions through it with defaults for
 * empty entries. The emptiness checks walk the entries by expanding the shared list into visits,
 * so they follow the list without a second table.
 */
#include "framework/app/game_hooks.h"

namespace {

GameHooks gGameHooks{};

// Each entry with its name, the required ones or the optional ones.
template <class Visit>
void ForEachRequired(Visit&& visit) {
// The list defines the other kind of entry as nothing and undefines its macros at the end, which
// lets it be included again below.
#define GAME_HOOK_REQUIRED(Result, name, params) visit(#name, &GameHooks::name);
#include "framework/app/game_hooks_list.h"
}

template <class Visit>
void ForEachOptional(Visit&& visit) {
#define GAME_HOOK_OPTIONAL(Result, name, params) visit(#name, &GameHooks::name);
#include "framework/app/game_hooks_list.h"
}

// The name of the first entry the visit walks that is empty, or null.
template <class ForEach>
const char* FirstEmpty(const GameHooks& h, ForEach forEach) {
    const char* empty = nullptr;
    // The walk cannot stop early, so later empty entries are passed over once a name is kept. The
    // entry is auto because the member pointers differ in type.
    forEach([&](const char* name, auto entry) {
        if (!empty && !(h.*entry)) empty = name;
    });
    return empty;
}

}  // namespace

// The record is copied, so the caller's need not outlive the call.
void SetGameHooks(const GameHooks* hooks) { gGameHooks = hooks ? *hooks : GameHooks{}; }

const GameHooks& GetGameHooks() { return gGameHooks; }

const char* GameHooks_FirstMissing(const GameHooks& h) {
    return FirstEmpty(h, [](auto visit) { ForEachRequired(visit); });
}

const char* GameHooks_FirstEmpty(const GameHooks& h) {
    if (const char* missing = GameHooks_FirstMissing(h)) return missing;
    return FirstEmpty(h, [](auto visit) { ForEachOptional(visit); });
}

bool IsTutorialRunning() { return gGameHooks.tutorialRunning && gGameHooks.tutorialRunning(); }

bool IsTutorialGame() { return gGameHooks.gameType && gGameHooks.gameType() == kTutorialGameType; }

// Unlike its neighbours, this answers true when the entry is empty.
bool AreTipsOn() { return !gGameHooks.tipsOn || gGameHooks.tipsOn(); }

bool IsOrganiserLocked() { return gGameHooks.organiserLocked && gGameHooks.organiserLocked(); }
