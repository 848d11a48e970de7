#pragma once
// A player's hands for the game-level targets: the application's input
// manager on the world's window, offering to its screens, fed one frame's
// events from each script byte through the input layer, as the window's pump
// hands them on: a key of the games' keys pressed or let go, the pointer moved,
// a button pressed or let go, the wheel turned, or nothing.

#include <cstdint>

class MainFramework;
class ScreenContainer;

namespace win32 {
class Window;
}

namespace fuzz {

class ScriptedInput {
public:
    // The manager becomes the application's, which deletes it at its shutdown.
    ScriptedInput(MainFramework& app, win32::Window& window, ScreenContainer* receiver);

    // The byte's events delivered, then the manager's frame of `dt`; the
    // application's clock steps by it as the program's frame steps it (fades
    // and letterboxes read it).
    void Frame(uint8_t script, float dt);

private:
    MainFramework& app_;
};

}  // namespace fuzz
