#pragma once

// Every call of the framework into the game above it, in one record: the
// program's boot fills it (Game_FillHooks, then its screen factory), tests
// fill it with the recording fakes. Required entries: the boot refuses to
// start while one is empty and names it. Optional entries belong to screens
// and scenes the game may not have yet; empty, the call is skipped and the
// framework takes the answer noted beside it.

class NinePanel;
class Screen;

struct GameHooks {
    // --- Required ---

    // A new screen of this id for Run, or null when the game has none.
    Screen* (*createScreen)(int id);

    // False fails the boot with companyFailure's text.
    bool (*createCompanyAndTables)();
    // Why createCompanyAndTables failed: the file and any missing entries.
    const char* (*companyFailure)();
    void (*destroyCompany)();
    // The screen ids of the player's shop views in the current city, in site
    // order; answers how many were written (at most capacity).
    int (*cityShopViewIds)(int* ids, int capacity);
    // The current shop's view id, or 0 when no shop is current.
    int (*currentShopViewId)();
    // Makes the shop shown in this view the company's current shop.
    void (*setCurrentShopByView)(int viewId);
    // The company's game type; kTutorialGameType is a tutorial game.
    int (*gameType)();

    void (*createGameSession)();
    void (*destroyGameSession)();
    void (*updateGameSession)(float dt);
    bool (*sessionHalted)();
    int (*sessionSpeed)();
    void (*setSessionSpeed)(int speed);
    bool (*shopMiniGameActive)();
    // The game session's tips flag.
    bool (*tipsOn)();

    // --- Optional ---

    // The shop scenes' shared models; none, nothing to release.
    void (*releaseShopSceneResources)();
    // The tutorial screen: not running, no host character (null), the
    // organiser not locked; a host is advanced and rendered into a popup's
    // portrait panel (false: not drawn), and kept animating while hidden.
    bool (*tutorialRunning)();
    void* (*tutorialHost)();
    void (*advanceHost)(void* host, float dt);
    bool (*renderHostIntoPanel)(NinePanel* panel);
    void (*setHostInPanel)(bool on);
    bool (*organiserLocked)();
    // The organiser screen (id 0x8000): its top page id (0: empty history),
    // a page shown (false: none shown) or left, and the loans page's typing
    // (false).
    int (*organiserTopPageId)();
    bool (*organiserGoToPage)(int pageId, bool deactivateCurrent);
    void (*organiserGoBack)(int pageId);
    bool (*loansPageTyping)();
    // The context menu: none open.
    void (*closeContextMenu)();
    // The help screen's page-help panel: none open.
    void (*closePageHelp)();
};

// Null restores the empty record.
void SetGameHooks(const GameHooks* hooks);
const GameHooks& GetGameHooks();

// The name of the first required entry left empty, or null when none is.
const char* GameHooks_FirstMissing(const GameHooks& hooks);
// The name of the first entry left empty, the optional ones too (after the
// required), or null when all are filled.
const char* GameHooks_FirstEmpty(const GameHooks& hooks);

inline constexpr int kTutorialGameType = 2;

// What the framework reads of the game, an empty entry answering as a fresh
// non-tutorial game (type 0, tips on, organiser unlocked).
bool IsTutorialGame();
// The tutorial screen runs (false without the hook).
bool IsTutorialRunning();
bool AreTipsOn();
bool IsOrganiserLocked();
