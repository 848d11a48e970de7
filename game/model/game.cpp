#include "game/model/game.h"

namespace {

Game*& Installed() {
    static Game* game = new Game();
    return game;
}

}  // namespace

Game::Game() : tables(std::make_unique<GameTables>()) {}

Game::~Game() = default;

Game& GetGame() { return *Installed(); }

void SwapGame(std::unique_ptr<Game>& other) {
    if (!other) other = std::make_unique<Game>();
    Game* previous = Installed();
    Installed() = other.release();
    other.reset(previous);
}
