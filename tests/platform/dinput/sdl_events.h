/*
 * Builds zeroed SDL events with only the type and the fields of one key, motion, button or wheel
 * action filled in, so tests can deliver input without a real device.
 */
#pragma once

// SDL input events as the window layer's pump hands them on.

#include <SDL.h>

namespace dinput_test {

inline SDL_Event KeyEvent(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

inline SDL_Event MotionEvent(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

inline SDL_Event ButtonEvent(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    return event;
}

inline SDL_Event WheelEvent(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // SDL counts a turn away from the user as positive when the direction is normal.
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

}  // namespace dinput_test
