#pragma once

// A player's hands for the scripted game players: the mouse and keyboard
// over DirectInput.

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "framework/app/input_manager.h"

class MainFramework;

namespace players {

// The player's mouse and keyboard over DirectInput, read into the screens
// by the application's input manager (one of its own when the game's
// fixture made none, the screens its receiver when the fixture's has
// none): each event is read as it is handed over, as the next frame's input
// update would read it.
class PlayerInput {
public:
    explicit PlayerInput(win32::HWND window);
    ~PlayerInput();
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    void Press(SDL_Scancode key);
    void Release(SDL_Scancode key);
    // Motion one axis an event, so the accelerated pointer lands exactly.
    void PointTo(int32_t x, int32_t y);
    void MoveBy(int32_t dx, int32_t dy);
    void Button(uint8_t button, bool down);
    // Notches of the wheel, away from the player when positive.
    void Wheel(int32_t notches);
    void Click(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);

private:
    void Deliver(const SDL_Event& event);

    MainFramework* app_ = nullptr;
    std::unique_ptr<InputManager> own_;
};

}  // namespace players
