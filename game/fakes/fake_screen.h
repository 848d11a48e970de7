#pragma once

// A screen of the game that does not exist yet: it records its calls
// ("<id> Init", "<id> Update 0.250", ...) and does nothing else. Recording
// over another screen class (a shop view) keeps the same lines.

#include "framework/app/screen.h"

template <class Base>
class RecordingScreen : public Base {
public:
    explicit RecordingScreen(int id);
    ~RecordingScreen() override;

    int GetID() override;
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    bool SetShown(bool shown) override;
    // "OnKey 57 1", "OnMouse 0 0 0 1 0" (deltas, wheel, pressed, released).
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // What Init answers.
    bool initResult = true;
    // Posts a quit to the thread's queue at this Update (0: never).
    int quitAtUpdate = 0;
    int updates = 0;
    // What OnKey and OnMouse answer: whether the screen consumes the event.
    bool consumeKeys = false;
    bool consumeMouse = false;

protected:
    void Record(const char* what) const;

private:
    int id_;
};

extern template class RecordingScreen<Screen>;

class FakeScreen : public RecordingScreen<Screen> {
public:
    using RecordingScreen<Screen>::RecordingScreen;
};
