/*
 * Turns script bytes into SDL events and feeds them to the application's input manager through the
 * DirectInput layer. The constructor installs the manager in the application; Frame then delivers
 * at most one event, steps the application's clock and updates the manager, in that order, so an
 * event is delivered before the update of its own frame.
 */
#include "scripted_input.h"

#include <SDL.h>

#include <iterator>
#include <new>

#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "platform/dinput/dinput.h"

namespace fuzz {

namespace {

// The keys the games and screens read.
constexpr SDL_Scancode kKeys[] = {
    SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,
    SDL_SCANCODE_SPACE, SDL_SCANCODE_A,     SDL_SCANCODE_D,      SDL_SCANCODE_W,
    SDL_SCANCODE_S,     SDL_SCANCODE_Z,     SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
    SDL_SCANCODE_1,     SDL_SCANCODE_2,     SDL_SCANCODE_3,      SDL_SCANCODE_GRAVE};
constexpr uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT};

// Bit 0 says down or up and the higher bits pick the key, wrapped to the table's size. Code 5 is a
// press of kKeys[2], the up arrow.
SDL_Event KeyEvent(uint8_t code) {
    SDL_Event event{};
    event.type = code & 1 ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = kKeys[(code >> 1) % std::size(kKeys)];
    return event;
}

SDL_Event MotionEvent(uint8_t code) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // -32 to 24 pixels each way.
    event.motion.xrel = ((code & 7) - 4) * 8;
    // Code 12 has low bits 4 and next bits 1, giving xrel 0 and yrel -24.
    event.motion.yrel = (((code >> 3) & 7) - 4) * 8;
    return event;
}

SDL_Event ButtonEvent(uint8_t code) {
    SDL_Event event{};
    event.type = code & 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = kButtons[(code >> 1) % std::size(kButtons)];
    return event;
}

SDL_Event WheelEvent(uint8_t code) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = code & 1 ? 1 : -1;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

}  // namespace

ScriptedInput::ScriptedInput(MainFramework& app, win32::Window& window, ScreenContainer* receiver)
    : app_(app) {
    // If the allocation fails, app.input keeps the value it had, and Frame checks it for null.
    auto* input = new (std::nothrow) InputManager(&window);
    if (!input) return;
    app_.input = input;
    input->SetReceiver(receiver);
    input->SetEnabled(true);
}

void ScriptedInput::Frame(uint8_t script, float dt) {
    // The low two bits choose the kind, the rest what of it.
    const auto code = static_cast<uint8_t>(script >> 2);
    switch (script & 3) {
        case 0:
            // Bit 2 of the script decides whether anything happens, so byte 0 is an idle frame.
            // Byte 12 gives code 3, then KeyEvent(1): the left arrow pressed.
            if (code & 1) dinput::DirectInput_Deliver(KeyEvent(code >> 1));
            break;
        case 1:
            dinput::DirectInput_Deliver(MotionEvent(code));
            break;
        case 2:
            // Bit 0x20 of the code is the top bit of the script byte: set turns the wheel, clear
            // works a button.
            dinput::DirectInput_Deliver(code & 0x20 ? WheelEvent(code) : ButtonEvent(code));
            break;
        default:
            dinput::DirectInput_Deliver(KeyEvent(code));
            break;
    }
    // The clock is stepped before the manager's update, and even when there is no manager.
    app_.frameTime = dt;
    app_.totalTime += dt;
    if (app_.input) app_.input->Update(dt);
}

}  // namespace fuzz
