#pragma once

// An organiser page for tests that need one without its own class: it
// plays the page's animation (loaded at its first activation, tried again
// while missing), answers its "back", "main" and "exit" buttons and records
// what the organiser asks of it ("32772 OnActivate 1",
// "32772 OnKey 25 1", "32772 OnMouse 0 0 0 1 0", "32772 OnResize 800 600",
// "32772 Update", "32772 Render", "32772 Init", "32772 Cleanup").

#include <string>

#include "framework/ui/pda_page.h"

class StubPdaPage : public PdaPage {
public:
    explicit StubPdaPage(int id) : id_(id) {}

    int GetID() override { return id_; }
    void RegisterHandlers(Rt2dPlayer* player) override;

    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    void OnBack(Rt2dMessage* message);
    void OnMain(Rt2dMessage* message);
    void OnExit(Rt2dMessage* message);

    // Whether OnKey consumes the key (by default it takes none).
    bool consumeKeys = false;

private:
    void Record(const std::string& what);

    int id_;
};

// A stub for every registered page id, null for any other.
PdaPage* FakeGame_MakePdaPage(int id);
