#pragma once

// The organiser's pages whose classes are not built yet, for tests: the
// program's stand-in page (the page's animation, "back", "main", "exit")
// recording what the organiser asks of it ("32772 OnActivate 1",
// "32772 OnKey 25 1", "32772 OnMouse 0 0 0 1 0", "32772 OnResize 800 600",
// "32772 Update", "32772 Render", "32772 Init", "32772 Cleanup").

#include "game/screens/organiser/page_stand_in.h"

class StubPdaPage : public PageStandIn {
public:
    using PageStandIn::PageStandIn;

    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Whether OnKey consumes the key (the stand-in takes none).
    bool consumeKeys = false;

private:
    void Record(const std::string& what);
};

// A stub for every registered page id, null for any other.
PdaPage* FakeGame_MakePdaPage(int id);
