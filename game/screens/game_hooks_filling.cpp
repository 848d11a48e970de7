#include "game/screens/game_hooks_filling.h"

#include "framework/app/game_hooks.h"
#include "game/model/company_hooks.h"
#include "game/model/game_session.h"

// The optional entries (tutorial, organiser, context menu, help, shop scenes)
// are filled here as their screens land; until then they stay empty and the
// framework takes their documented answers.
void Game_FillHooks(GameHooks& hooks) {
    Company_FillGameHooks(hooks);
    Session_FillGameHooks(hooks);
}
