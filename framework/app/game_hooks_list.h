// The entries of GameHooks, one line each: required or optional, the result,
// the name and the parameters. Included with GAME_HOOK_REQUIRED and
// GAME_HOOK_OPTIONAL defined (GAME_HOOK alone defines both); the record and
// the checks for empty entries are made from these lines, so a new entry is
// written here only. No include guard: each includer expands the list its own
// way.

// clang-format off
#ifdef GAME_HOOK
#define GAME_HOOK_REQUIRED(Result, name, params) GAME_HOOK(Result, name, params)
#define GAME_HOOK_OPTIONAL(Result, name, params) GAME_HOOK(Result, name, params)
#endif
#ifndef GAME_HOOK_REQUIRED
#define GAME_HOOK_REQUIRED(Result, name, params)
#endif
#ifndef GAME_HOOK_OPTIONAL
#define GAME_HOOK_OPTIONAL(Result, name, params)
#endif

// Required: the boot names one left empty and stops.
// A new screen of this id for Run, or null when the game has none.
GAME_HOOK_REQUIRED(Screen*, createScreen, (int id))

// False fails the boot with companyFailure's text.
GAME_HOOK_REQUIRED(bool, createCompanyAndTables, ())
// Why createCompanyAndTables failed: the file and any missing entries.
GAME_HOOK_REQUIRED(const char*, companyFailure, ())
GAME_HOOK_REQUIRED(void, destroyCompany, ())
// The screen ids of the player's shop views in the current city, in site
// order; answers how many were written (at most capacity).
GAME_HOOK_REQUIRED(int, cityShopViewIds, (int* ids, int capacity))
// The current shop's view id, or 0 when no shop is current.
GAME_HOOK_REQUIRED(int, currentShopViewId, ())
// Makes the shop shown in this view the company's current shop.
GAME_HOOK_REQUIRED(void, setCurrentShopByView, (int viewId))
// The company's game type; kTutorialGameType is a tutorial game.
GAME_HOOK_REQUIRED(int, gameType, ())

GAME_HOOK_REQUIRED(void, createGameSession, ())
GAME_HOOK_REQUIRED(void, destroyGameSession, ())
GAME_HOOK_REQUIRED(void, updateGameSession, (float dt))
GAME_HOOK_REQUIRED(bool, sessionHalted, ())
GAME_HOOK_REQUIRED(int, sessionSpeed, ())
GAME_HOOK_REQUIRED(void, setSessionSpeed, (int speed))
GAME_HOOK_REQUIRED(bool, shopMiniGameActive, ())
// The game session's tips flag.
GAME_HOOK_REQUIRED(bool, tipsOn, ())

// Optional: an empty one is skipped.
// The shop scenes' shared models; none, nothing to release.
GAME_HOOK_OPTIONAL(void, releaseShopSceneResources, ())
// The tutorial screen: not running, no host character (null), the
// organiser not locked; a host is advanced and rendered into a popup's
// portrait panel (false: not drawn), and kept animating while hidden.
GAME_HOOK_OPTIONAL(bool, tutorialRunning, ())
GAME_HOOK_OPTIONAL(void*, tutorialHost, ())
GAME_HOOK_OPTIONAL(void, advanceHost, (void* host, float dt))
GAME_HOOK_OPTIONAL(bool, renderHostIntoPanel, (NinePanel* panel))
GAME_HOOK_OPTIONAL(void, setHostInPanel, (bool on))
GAME_HOOK_OPTIONAL(bool, organiserLocked, ())
// The organiser screen (id 0x8000): its top page id (0: empty history),
// a page shown (false: none shown) or left, and the loans page's typing
// (false).
GAME_HOOK_OPTIONAL(int, organiserTopPageId, ())
GAME_HOOK_OPTIONAL(bool, organiserGoToPage, (int pageId, bool deactivateCurrent))
GAME_HOOK_OPTIONAL(void, organiserGoBack, (int pageId))
GAME_HOOK_OPTIONAL(bool, loansPageTyping, ())
// The context menu: none open.
GAME_HOOK_OPTIONAL(void, closeContextMenu, ())
// The help screen's page-help panel: none open.
GAME_HOOK_OPTIONAL(void, closePageHelp, ())
// clang-format on

#undef GAME_HOOK
#undef GAME_HOOK_REQUIRED
#undef GAME_HOOK_OPTIONAL
