#pragma once
// The game object of each mini-game type the host starts. A type outside
// 1 to 8 answers null, and the host refuses it.

#include <memory>

class MiniGameFrame;

std::unique_ptr<MiniGameFrame> MiniGames_Make(int type);
