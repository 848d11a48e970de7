#pragma once

// Every call of the framework into the game above it, in one record: the
// program's boot fills it (Game_FillHooks, then its screen factory), tests
// fill it with the recording fakes. Required entries: the boot refuses to
// start while one is empty and names it. Optional entries belong to screens
// and scenes the game may not have yet; empty, the call is skipped and the
// framework takes the answer noted beside it. The entries are listed once,
// in game_hooks_list.h.

class NinePanel;
class Screen;

struct GameHooks {
#define GAME_HOOK(Result, name, params) Result(*name) params;
#include "framework/app/game_hooks_list.h"
};

// Null restores the empty record.
void SetGameHooks(const GameHooks* hooks);
const GameHooks& GetGameHooks();

// The name of the first required entry left empty, or null when none is.
const char* GameHooks_FirstMissing(const GameHooks& hooks);
// The name of the first entry left empty, the optional ones too (after the
// required), or null when all are filled.
const char* GameHooks_FirstEmpty(const GameHooks& hooks);

inline constexpr int kTutorialGameType = 2;

// What the framework reads of the game, an empty entry answering as a fresh
// non-tutorial game (type 0, tips on, organiser unlocked).
bool IsTutorialGame();
// The tutorial screen runs (false without the hook).
bool IsTutorialRunning();
bool AreTipsOn();
bool IsOrganiserLocked();
