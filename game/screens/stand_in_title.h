#pragma once
// The title screen (id 1) until the title menus are built: on its first
// update after the boot it starts a new short campaign (normal difficulty,
// the first personality) and shows the country map, as the title's New
// Game leads there.

#include "framework/app/screen.h"

class StandInTitle : public Screen {
public:
    int GetID() override { return ScreenId::Title; }
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float dt) override;
    bool Render() override { return true; }
    bool OnActivate(bool) override { return true; }

    bool started = false;
};
