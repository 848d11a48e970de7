#pragma once
// The game object of each mini-game type the host starts. Types whose game
// is not built answer null, and the host refuses them.

#include <memory>

class MiniGameFrame;

std::unique_ptr<MiniGameFrame> MiniGames_Make(int type);
