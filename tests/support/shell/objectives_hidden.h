#pragma once

// For boot-based tests that read the view's pixels: the objectives list
// shows over the city and shop after every mode change; this hides it as a
// player does, with its key. Called each frame, it hides it again after
// the next change.

#include "framework/app/main_framework.h"
#include "game/screens/objectives_menu.h"

namespace test {

inline void HideObjectivesList() {
    Screen* list = GetScreenById(ScreenId::Objectives);
    if (list && list->visible) list->OnKey(nullptr, ObjectivesMenu::kToggleKey, true);
}

}  // namespace test
