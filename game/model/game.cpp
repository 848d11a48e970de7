/*
 * Holds the one installed game behind a single pointer, made on first use and exchanged whole by
 * SwapGame.
 */
#include "game/model/game.h"

#include <cstdlib>
#include <new>

namespace {

Game*& Installed() {
    static Game* game = nullptr;
    return game;
}

}  // namespace

std::unique_ptr<Game> Game::Create() {
    std::unique_ptr<Game> game(new (std::nothrow) Game);
    if (!game) return nullptr;
    // If this allocation fails, the unique_ptr frees the half-made game on return.
    game->tables.reset(new (std::nothrow) GameTables);
    if (!game->tables) return nullptr;
    return game;
}

Game::~Game() = default;

bool InstallFirstGame() {
    if (!Installed()) Installed() = Game::Create().release();
    return Installed() != nullptr;
}

Game& GetGame() {
    // Nothing runs without a game; the boot answers its failure before this.
    if (!InstallFirstGame()) std::abort();
    return *Installed();
}

void SwapGame(std::unique_ptr<Game>& other) {
    if (!other) return;
    Game* previous = Installed();
    Installed() = other.release();
    // The caller gets null back when no game was installed before.
    other.reset(previous);
}
