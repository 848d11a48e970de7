/*
 * Supplies a screen's default answers and the list work of its container. AddChild and RemoveChild
 * keep a screen's owner pointer in step with the list, which is how a deleted screen unlinks
 * itself. The list holds plain pointers and these functions delete nothing.
 */
#include "framework/app/screen.h"

#include "framework/app/screen_container.h"

#include <algorithm>

Screen::~Screen() {
    if (owner) owner->RemoveChild(this);
    owner = nullptr;
}

bool Screen::OnResize(int, int) { return true; }

bool Screen::SetShown(bool value) {
    shown = value;
    return true;
}

bool Screen::OnKey(KeyboardDevice*, int, bool) { return false; }

bool Screen::OnMouse(MouseDevice*, int, int, int, int, int) { return false; }

bool Screen::IsMenuPage() { return false; }

bool ScreenContainer::ResizeAll(int width, int height) {
    for (Screen* screen : screens_)
        if (!screen->OnResize(width, height)) return false;
    return true;
}

bool ScreenContainer::AddChild(Screen* screen) {
    if (!screen || Contains(screen)) return false;
    screen->owner = this;
    screens_.push_back(screen);
    return true;
}

bool ScreenContainer::RemoveChild(Screen* screen) {
    const auto found = std::find(screens_.begin(), screens_.end(), screen);
    if (found == screens_.end()) return false;
    // Cleared here so that the screen's destructor does not come back to a list it has left.
    screen->owner = nullptr;
    screens_.erase(found);
    return true;
}

Screen* ScreenContainer::FindChild(int id) {
    for (Screen* screen : screens_)
        if (screen->GetID() == id) return screen;
    return nullptr;
}

bool ScreenContainer::Contains(const Screen* screen) const {
    return std::find(screens_.begin(), screens_.end(), screen) != screens_.end();
}

void ScreenContainer::MoveToEnd(Screen* screen) {
    const auto found = std::find(screens_.begin(), screens_.end(), screen);
    // Those behind it move down one place and keep their order: A B C D with B moved becomes A C D
    // B.
    if (found != screens_.end()) std::rotate(found, found + 1, screens_.end());
}
