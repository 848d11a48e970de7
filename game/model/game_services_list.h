// The entries of GameServices, one line each: the result, the name and the
// parameters. Included with GAME_SERVICE defined (and, where the absent set
// answers other than the result's zero, GAME_SERVICE_ANSWERING); the record,
// the absent set, the fill-empty pass, the double-fill check and the recording
// fakes are all made from these lines, so a new entry is written here only.
// No include guard: each includer expands the list its own way.

// clang-format off
#ifndef GAME_SERVICE_ANSWERING
#define GAME_SERVICE_ANSWERING(Result, name, params, answer) GAME_SERVICE(Result, name, params)
#endif

// The shop simulation. The marker is non-zero while a shop mini-game is
// pending or running; the henchman non-null while the Don's henchman
// visits a shop.
GAME_SERVICE(int, shopMiniGameMarker, ())
GAME_SERVICE(void*, henchman, ())
// A new view of the shop with that view index, not yet initialised;
// null when it cannot be made.
GAME_SERVICE(ShopScreen*, makeShopView, (Shop* shop, int viewIndex))
GAME_SERVICE(void, releaseShopSceneResources, ())

// The tutorial screen (id 10).
GAME_SERVICE(void, tutorialShow, (bool show))
GAME_SERVICE(void, tutorialShowEventMessage, (const std::string& key))
// Set while the tutorial holds the player's input; the release lets the
// shop view have it all the same.
GAME_SERVICE(bool, tutorialInputLocked, ())
GAME_SERVICE(bool, tutorialInputReleased, ())
// The tutorial hears what the player did in a shop ("ShopCameraTab").
GAME_SERVICE(void, tutorialNotify, (const std::string& event))
// True when no tutorial runs or its current step waits for that action;
// the absent entry answers true (no tutorial).
GAME_SERVICE_ANSWERING(bool, tutorialIsAwaitedAction, (const std::string& action), true)
// The tutorial moves two steps on and shows that step.
GAME_SERVICE(void, tutorialSkipTwoSteps, ())
// The city's billboard dialog opened or closed.
GAME_SERVICE(void, tutorialSetAdvertDialog, (bool open))
// The newspaper (id 15), the day end (0x8018) and the story (id 14).
GAME_SERVICE(void, newspaperShowPaper, (int event))
GAME_SERVICE(bool, newspaperShown, ())
GAME_SERVICE(void, endOfDayOpen, (int firstPage, int returnPage))
GAME_SERVICE(void, storyAdvance, (int step))

// The organiser (0x8000) and its pages. goToPage answers whether the
// page was shown.
GAME_SERVICE(int, organiserTopPageId, ())
GAME_SERVICE(std::vector<int>, organiserPageHistory, ())
GAME_SERVICE(void, organiserResetStaffAllocation, ())
GAME_SERVICE(void, organiserClearReputationComments, ())
GAME_SERVICE(void, organiserResetToMain, ())
GAME_SERVICE(void, organiserAssignDuty, (int duty, int id, int viewId))
GAME_SERVICE(bool, organiserGoToPage, (int pageId, bool deactivateCurrent))
// The page registered under the id, null when there is none.
GAME_SERVICE(PdaPage*, organiserFindPage, (int pageId))
GAME_SERVICE(void, organiserGoBack, (int pageId))
// The loans page's amount panel is open: the digit keys type into it.
GAME_SERVICE(bool, organiserLoansTyping, ())
// The staff development page opens on its gifts tab (true) or its
// training tab.
GAME_SERVICE(void, organiserSelectDevelopmentTab, (bool gifts))

// The city view (id 8), its district, landmark and icons (id 5).
GAME_SERVICE(void, cityLoad, (int cityId))
GAME_SERVICE(void, cityCleanup, ())
GAME_SERVICE(void, cityRefreshDistrictStores, ())
GAME_SERVICE(void, cityReconcileCompetitorStores, ())
GAME_SERVICE(void, cityRemoveCompetitorStore, (int site))
// Answers whether the purchase the help screen confirmed was made.
GAME_SERVICE(bool, cityPurchaseStore, (int site, bool takenFromRival))
GAME_SERVICE(void, districtPlaceCompetitorStore, (int site, int chain))
// The city's contacts book shows that node (the loader: 1, its icon,
// once a deal with the Don was made, else 0).
GAME_SERVICE(void, contactsBookOpen, (int node))
GAME_SERVICE(void, landmarkResetState, ())
GAME_SERVICE(void, landmarkShowBanner, ())
GAME_SERVICE(void, landmarkLaunchBlimp, ())
GAME_SERVICE(void, cityIconsInit, ())
GAME_SERVICE(void, cityIconsUpdate, ())
GAME_SERVICE(void, cityIconsAddIcon, (const std::string& name, int kind, int site))

// The help screen: its box shows a message (a tick, modal) and the
// screen waits for the answer; a purchase is confirmed for the city.
GAME_SERVICE(void, helpShowMessage, (const std::u16string& text))
GAME_SERVICE(void, helpConfirmPurchase, ())
// Whether the purchase was confirmed; the flag is cleared.
GAME_SERVICE(bool, helpTakePurchaseConfirmed, ())
// The help panel of that index (a rival's panel by its site), shown.
GAME_SERVICE(void, helpShowPageHelp, (int index))
// Shows the help topic's texts with the first placeholder replaced by
// the replacement, and the help screen with them.
GAME_SERVICE(void, helpShowTopic, (const std::string& topic, const std::u16string& replacement,
                                   const std::string& placeholder))
// The help screen deactivated and hidden.
GAME_SERVICE(void, helpHide, ())
// The help topic of an organiser page, asked with the page id and 255.
GAME_SERVICE(void, helpTopicForPage, (int pageId, int flag))

// A box of the session's messages, for that message; null when none
// can be made.
GAME_SERVICE(MessageBox*, makeMessageBox, (const SessionMessage& message))

GAME_SERVICE(void, contextMenuOpen, (const ContextMenuRequest& request))
// The kind of the open menu, 0 when none is open.
GAME_SERVICE(int, contextMenuOpenKind, ())
// Busy: a command of the menu is under way and new menus wait.
GAME_SERVICE(bool, contextMenuBusy, ())
// The open menu stays, about nobody.
GAME_SERVICE(void, contextMenuDropTarget, ())
GAME_SERVICE(void, contextMenuClose, ())
// The open menu's icons fade out, then it closes; the default cursor
// comes back.
GAME_SERVICE(void, contextMenuFadeOut, ())
// A city menu (12 store site, 13 food and 14 clothing wholesaler, 15 the
// Don) about the target, centred at the point.
GAME_SERVICE(void, contextMenuOpenCity, (const CityMenuTarget& target, int kind, int x, int y))
// The open menu's mouse handler: whether it took the event.
GAME_SERVICE(bool, contextMenuOnMouse, (MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                                        int released))
GAME_SERVICE(void, contextMenuRender, ())
// What the open context menu is about (null when closed).
GAME_SERVICE(const void*, contextMenuTarget, ())
// Drops the world the menu pages share, so a new game starts clean.
GAME_SERVICE(void, menuPagesClearSharedWorld, ())
GAME_SERVICE(void, inGameMenuRefresh, ())
// A tutorial runs: the in-game menu hides its Save and Load.
GAME_SERVICE(void, inGameMenuSetTutorialMode, (bool on))
// The time menu's pop-up of money taken at a place of a shop's world
// (null: no place).
GAME_SERVICE(void, timeMenuAddMoneyPopup, (int amount, const RwVec3* position))
// A new game starts without the last one's pop-ups.
GAME_SERVICE(void, timeMenuClearMoneyPopups, ())

// clang-format on

#undef GAME_SERVICE_ANSWERING
#undef GAME_SERVICE
