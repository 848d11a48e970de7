#pragma once

// The program's stand-in for a screen the game has not built yet: it starts,
// shows nothing and takes no input, so the program runs as far as it is
// built.

#include "framework/app/screen.h"

class AbsentScreen : public Screen {
public:
    explicit AbsentScreen(int id) : id_(id) {}

    int GetID() override { return id_; }
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool OnActivate(bool) override { return true; }

private:
    int id_;
};
