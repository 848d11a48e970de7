#include "game/fakes/fake_screen.h"

#include "game/fakes/fake_log.h"
#include "platform/win32/messages.h"

#include <cstdio>
#include <string>

FakeScreen::FakeScreen(int id) : id_(id) {}

FakeScreen::~FakeScreen() { Record("deleted"); }

void FakeScreen::Record(const char* what) const { FakeLog_Add(std::to_string(id_) + " " + what); }

int FakeScreen::GetID() { return id_; }

bool FakeScreen::Init() {
    Record("Init");
    return initResult;
}

bool FakeScreen::Cleanup() {
    Record("Cleanup");
    return true;
}

bool FakeScreen::Update(float dt) {
    if (FakeLog_IsRecording()) {
        char line[48];
        std::snprintf(line, sizeof line, "Update %.3f", static_cast<double>(dt));
        Record(line);
    }
    if (++updates == quitAtUpdate) win32::PostQuitMessage(0);
    return true;
}

bool FakeScreen::Render() {
    Record("Render");
    return true;
}

bool FakeScreen::OnResize(int width, int height) {
    Record(("OnResize " + std::to_string(width) + "x" + std::to_string(height)).c_str());
    return true;
}

bool FakeScreen::OnActivate(bool on) {
    Record(on ? "OnActivate 1" : "OnActivate 0");
    return true;
}

bool FakeScreen::SetShown(bool value) {
    Record(value ? "SetShown 1" : "SetShown 0");
    return Screen::SetShown(value);
}

bool FakeScreen::OnKey(KeyboardDevice*, int key, bool down) {
    if (FakeLog_IsRecording())
        Record(("OnKey " + std::to_string(key) + (down ? " 1" : " 0")).c_str());
    return consumeKeys;
}

bool FakeScreen::OnMouse(MouseDevice*, int dx, int dy, int wheel, int pressed, int released) {
    if (FakeLog_IsRecording()) {
        char line[80];
        std::snprintf(line, sizeof line, "OnMouse %d %d %d %d %d", dx, dy, wheel, pressed,
                      released);
        Record(line);
    }
    return consumeMouse;
}
