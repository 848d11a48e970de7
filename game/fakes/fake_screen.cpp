/*
 * Turns screen calls into log lines that begin with the screen's id, and answers them from public
 * fields a test can set. Of the overrides, GetID alone leaves no line. SetShown is also the only
 * one that passes the call on to the base class; the others replace its behaviour.
 */
#include "game/fakes/fake_screen.h"

#include "game/fakes/fake_log.h"
#include "game/model/shop_view.h"
#include "platform/win32/messages.h"

#include <cstdio>
#include <string>

template <class Base>
RecordingScreen<Base>::RecordingScreen(int id) : id_(id) {}

template <class Base>
RecordingScreen<Base>::~RecordingScreen() {
    Record("deleted");
}

template <class Base>
void RecordingScreen<Base>::Record(const char* what) const {
    FakeLog_Add(std::to_string(id_) + " " + what);
}

template <class Base>
int RecordingScreen<Base>::GetID() {
    return id_;
}

template <class Base>
bool RecordingScreen<Base>::Init() {
    Record("Init");
    return initResult;
}

template <class Base>
bool RecordingScreen<Base>::Cleanup() {
    Record("Cleanup");
    return true;
}

template <class Base>
bool RecordingScreen<Base>::Update(float dt) {
    // Checked first so that nothing is formatted when the line would be dropped.
    if (FakeLog_IsRecording()) {
        char line[48];
        std::snprintf(line, sizeof line, "Update %.3f", static_cast<double>(dt));
        Record(line);
    }
    // Counts before comparing, so quitAtUpdate 3 posts during the third call, and 0 does not match
    // the first count of 1. Update still returns true; the quit is only seen when the thread reads
    // its message queue.
    if (++updates == quitAtUpdate) win32::PostQuitMessage(0);
    return true;
}

template <class Base>
bool RecordingScreen<Base>::Render() {
    Record("Render");
    return true;
}

template <class Base>
bool RecordingScreen<Base>::OnResize(int width, int height) {
    Record(("OnResize " + std::to_string(width) + "x" + std::to_string(height)).c_str());
    return true;
}

template <class Base>
bool RecordingScreen<Base>::OnActivate(bool on) {
    Record(on ? "OnActivate 1" : "OnActivate 0");
    return true;
}

template <class Base>
bool RecordingScreen<Base>::SetShown(bool value) {
    Record(value ? "SetShown 1" : "SetShown 0");
    return Base::SetShown(value);
}

template <class Base>
bool RecordingScreen<Base>::OnKey(KeyboardDevice*, int key, bool down) {
    if (FakeLog_IsRecording())
        Record(("OnKey " + std::to_string(key) + (down ? " 1" : " 0")).c_str());
    return consumeKeys;
}

template <class Base>
bool RecordingScreen<Base>::OnMouse(MouseDevice*, int dx, int dy, int wheel, int pressed,
                                    int released) {
    if (FakeLog_IsRecording()) {
        char line[80];
        std::snprintf(line, sizeof line, "OnMouse %d %d %d %d %d", dx, dy, wheel, pressed,
                      released);
        Record(line);
    }
    return consumeMouse;
}

// The member bodies live in this source file, so a further base class needs its own instantiation
// here or its users will not link.
template class RecordingScreen<Screen>;
template class RecordingScreen<ShopScreen>;
