#pragma once

// What the menu pages and the organiser's page layer read from the game and
// from the tutorial screen above them: main() fills the record, tests fill
// recording fakes. An empty hook answers as a fresh, non-tutorial game
// (game type 0, tips on, organiser unlocked).

struct MenuGameHooks {
    // The company's game type; 2 is a tutorial game.
    int (*gameType)();
    // The game session's tips flag.
    bool (*tipsOn)();
    // The tutorial screen's flag that keeps the organiser from being dragged.
    bool (*organiserLocked)();
};

// Null restores the empty record.
void SetMenuGameHooks(const MenuGameHooks* hooks);
const MenuGameHooks& GetMenuGameHooks();

inline constexpr int kTutorialGameType = 2;

bool IsTutorialGame();
bool AreTipsOn();
bool IsOrganiserLocked();
