/*
 * Keeps its own copy of the hook record, so the caller's may go away after the call.
 */
#include "framework/ui/ui_game_hooks.h"

namespace {

UiGameHooks gHooks{};

}  // namespace

void SetUiGameHooks(const UiGameHooks* hooks) { gHooks = hooks ? *hooks : UiGameHooks{}; }

const UiGameHooks& GetUiGameHooks() { return gHooks; }
