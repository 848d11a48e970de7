#pragma once

// Everything the model asks of the game classes above it: the shop
// simulation, the city view, the organiser, the tutorial, the newspaper,
// the day end, the story, the context menu, the in-game menu, the menu
// pages and the help screen. One record, installed by one setter; three
// fillings: the absent set here (each missing call said once on stderr,
// failure answered), the recording fakes of game/fakes for tests
// (FakeGame_FillGameServices) and the real classes, each through its own
// library's *_FillGameServices as it lands.

#include <string>
#include <vector>

#include "engine/core/vector.h"

class MessageBox;
class MouseDevice;
class PdaPage;
class Shop;
class ShopScreen;
struct CityMenuTarget;
struct SessionMessage;

// A shop's context menu of one kind (1 customer, 2 franchise staff, 3
// appliance, 4 floor cell, 5 egg, 6 mess, 7 UFO mark, 9 general staff, 10
// cash register, 11 menu board): up to three numbers, the scene and the
// character it is about, each as that kind needs.
struct ContextMenuRequest {
    int kind = 0;
    int values[3] = {0, 0, 0};
    void* scene = nullptr;
    void* actor = nullptr;
};

struct GameServices {
    // The shop simulation. The marker is non-zero while a shop mini-game is
    // pending or running; the henchman non-null while the Don's henchman
    // visits a shop.
    int (*shopMiniGameMarker)();
    void* (*henchman)();
    // A new view of the shop with that view index, not yet initialised;
    // null when it cannot be made.
    ShopScreen* (*makeShopView)(Shop* shop, int viewIndex);
    void (*releaseShopSceneResources)();

    // The tutorial screen (id 10).
    void (*tutorialShow)(bool show);
    void (*tutorialShowEventMessage)(const std::string& key);
    // Set while the tutorial holds the player's input; the release lets the
    // shop view have it all the same.
    bool (*tutorialInputLocked)();
    bool (*tutorialInputReleased)();
    // The tutorial hears what the player did in a shop ("ShopCameraTab").
    void (*tutorialNotify)(const std::string& event);
    // True when no tutorial runs or its current step waits for that action;
    // the absent entry answers true (no tutorial).
    bool (*tutorialIsAwaitedAction)(const std::string& action);
    // The tutorial moves two steps on and shows that step.
    void (*tutorialSkipTwoSteps)();
    // The city's billboard dialog opened or closed.
    void (*tutorialSetAdvertDialog)(bool open);
    // The newspaper (id 15), the day end (0x8018) and the story (id 14).
    void (*newspaperShowPaper)(int event);
    bool (*newspaperShown)();
    void (*endOfDayOpen)(int firstPage, int returnPage);
    void (*storyAdvance)(int step);

    // The organiser (0x8000) and its pages. goToPage answers whether the
    // page was shown.
    int (*organiserTopPageId)();
    std::vector<int> (*organiserPageHistory)();
    void (*organiserResetStaffAllocation)();
    void (*organiserClearReputationComments)();
    void (*organiserResetToMain)();
    void (*organiserAssignDuty)(int duty, int id, int viewId);
    bool (*organiserGoToPage)(int pageId, bool deactivateCurrent);
    // The page registered under the id, null when there is none.
    PdaPage* (*organiserFindPage)(int pageId);
    void (*organiserGoBack)(int pageId);
    // The loans page's amount panel is open: the digit keys type into it.
    bool (*organiserLoansTyping)();
    // The staff development page opens on its gifts tab (true) or its
    // training tab.
    void (*organiserSelectDevelopmentTab)(bool gifts);

    // The city view (id 8), its district, landmark and icons (id 5).
    void (*cityLoad)(int cityId);
    void (*cityCleanup)();
    void (*cityRefreshDistrictStores)();
    void (*cityReconcileCompetitorStores)();
    void (*cityRemoveCompetitorStore)(int site);
    // Answers whether the purchase the help screen confirmed was made.
    bool (*cityPurchaseStore)(int site, bool takenFromRival);
    void (*districtPlaceCompetitorStore)(int site, int chain);
    // The city's contacts book shows that node (the loader: 1, its icon,
    // once a deal with the Don was made, else 0).
    void (*contactsBookOpen)(int node);
    void (*landmarkResetState)();
    void (*landmarkShowBanner)();
    void (*landmarkLaunchBlimp)();
    void (*cityIconsInit)();
    void (*cityIconsUpdate)();
    void (*cityIconsAddIcon)(const std::string& name, int kind, int site);

    // The help screen: its box shows a message (a tick, modal) and the
    // screen waits for the answer; a purchase is confirmed for the city.
    void (*helpShowMessage)(const std::u16string& text);
    void (*helpConfirmPurchase)();
    // Whether the purchase was confirmed; the flag is cleared.
    bool (*helpTakePurchaseConfirmed)();
    // The help panel of that index (a rival's panel by its site), shown.
    void (*helpShowPageHelp)(int index);
    // Shows the help topic's texts with the first placeholder replaced by
    // the replacement, and the help screen with them.
    void (*helpShowTopic)(const std::string& topic, const std::u16string& replacement,
                          const std::string& placeholder);
    // The help screen deactivated and hidden.
    void (*helpHide)();
    // The help topic of an organiser page, asked with the page id and 255.
    void (*helpTopicForPage)(int pageId, int flag);

    // A box of the session's messages, for that message; null when none
    // can be made.
    MessageBox* (*makeMessageBox)(const SessionMessage& message);

    void (*contextMenuOpen)(const ContextMenuRequest& request);
    // The kind of the open menu, 0 when none is open.
    int (*contextMenuOpenKind)();
    // Busy: a command of the menu is under way and new menus wait.
    bool (*contextMenuBusy)();
    // The open menu stays, about nobody.
    void (*contextMenuDropTarget)();
    void (*contextMenuClose)();
    // The open menu's icons fade out, then it closes; the default cursor
    // comes back.
    void (*contextMenuFadeOut)();
    // A city menu (12 store site, 13 food and 14 clothing wholesaler, 15 the
    // Don) about the target, centred at the point.
    void (*contextMenuOpenCity)(const CityMenuTarget& target, int kind, int x, int y);
    // The open menu's mouse handler: whether it took the event.
    bool (*contextMenuOnMouse)(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                               int released);
    void (*contextMenuRender)();
    // What the open context menu is about (null when closed).
    const void* (*contextMenuTarget)();
    // Drops the world the menu pages share, so a new game starts clean.
    void (*menuPagesClearSharedWorld)();
    void (*inGameMenuRefresh)();
    // A tutorial runs: the in-game menu hides its Save and Load.
    void (*inGameMenuSetTutorialMode)(bool on);
    // The time menu's pop-up of money taken at a place of a shop's world
    // (null: no place).
    void (*timeMenuAddMoneyPopup)(int amount, const RwVec3* position);
    // A new game starts without the last one's pop-ups.
    void (*timeMenuClearMoneyPopups)();
};

// Copies the record; every empty entry takes the absent set's. Null
// installs the absent set whole.
void SetGameServices(const GameServices* services);
const GameServices& GetGameServices();

// The set for what is not built yet: each entry says once on stderr that it
// is missing and answers failure (0, false, null, no page).
GameServices GameServices_Absent();
// The names of the record's entries that are still the absent set's.
std::vector<std::string> GameServices_AbsentEntries(const GameServices& services);
// What the program installs at boot before the built libraries fill theirs;
// each entry is said missing once from then on.
void GameServices_InstallAbsent();
