#pragma once

// The running game in one object: the player's company, the session, the
// title screen's cheat flags and the tables (the static catalogue, whose
// girl and staff records also carry those people's live state). Reached
// through GetGame() and replaced whole through SwapGame, so a load builds
// the next game aside and swaps once.

#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"

#include <cstdint>
#include <memory>

struct Game {
    // A game with empty tables and no company or session; null when either
    // cannot be allocated.
    static std::unique_ptr<Game> Create();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Never null. Declared first: the company's shops go before the girls
    // and staff that point at them.
    std::unique_ptr<GameTables> tables;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Company> company;
    uint8_t cheatFlags = 0;

private:
    Game() = default;
};

// Makes the first game unless one is installed; false when it cannot be
// allocated. The boot's first game step calls it before anything else
// reaches the game.
bool InstallFirstGame();
// The installed game, made on first use when the boot has not made it;
// never destroyed at exit, since the tables' icons must be released while
// the engine runs (the company's clearing does that).
Game& GetGame();
// Installs other and hands back the one it replaced, for the caller to
// delete while the engine runs; nothing changes when other is null.
void SwapGame(std::unique_ptr<Game>& other);
