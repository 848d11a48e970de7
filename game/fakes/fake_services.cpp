/*
 * Fills a game services record with fakes in passes: shop and screens (with the context menu),
 * organiser, city, and last a generic fake for entries still empty. The specific fakes write to
 * the fake log, read or change the shared set-up, or use the shared help screen, so a call made
 * through one entry can change what another answers. Installing builds a fresh record, runs the
 * passes over it and hands it to SetGameServices.
 */
#include "game/fakes/fake_services.h"

#include "game/city/city_menu_target.h"
#include "game/city/city_view.h"
#include "game/fakes/fake_help_screen.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"
#include "game/model/game_services.h"
#include "game/model/session_messages.h"

#include <string>

namespace {

// Lives as long as the program, so values set by one test, and state left by the fakes, stay until
// they are written over.
GameServicesSetup gServices;

// Records "MessageBox Show <button set>"; answers only what a test sets.
class FakeMessageBox : public MessageBox {
public:
    // Only the button set reaches the log; the text is dropped. Both Take calls below answer
    // false, so the box never reports a choice.
    void Show(const std::u16string&, int buttonSet) override {
        FakeLog_Add("MessageBox Show " + std::to_string(buttonSet));
    }
    void SetTextAlign(int32_t) override {}
    bool TakeTicked() override { return false; }
    bool TakeCrossed() override { return false; }
};

// City menus are kinds 12 to 15; their target is the city record.
constexpr int kFirstCityMenu = 12;
constexpr int kDonMenu = 15;

void Record(const std::string& line) { FakeLog_Add(line); }

// Flags passed here convert to int, so they appear in the log as 1 or 0.
std::string Number(int value) { return std::to_string(value); }

// Records "ContextMenu Open <kind> <values>", "ContextMenu DropTarget" and
// "ContextMenu Close"; opening and closing change the kind it answers.
void FillContextMenu(GameServices& s) {
    // Keeps the request as well as the kind, because contextMenuTarget later answers with the
    // request's actor.
    s.contextMenuOpen = [](const ContextMenuRequest& request) {
        gServices.contextMenuKind = request.kind;
        gServices.contextMenuRequest = request;
        Record("ContextMenu Open " + Number(request.kind) + " " + Number(request.values[0]) + " " +
               Number(request.values[1]) + " " + Number(request.values[2]));
    };
    s.contextMenuOpenKind = [] { return gServices.contextMenuKind; };
    s.contextMenuBusy = [] { return gServices.contextMenuBusy; };
    // Clears the actor but not the kind: the menu still counts as open, and a menu of kind 1 to 11
    // now has a null target. A city menu's target is unaffected.
    s.contextMenuDropTarget = [] {
        gServices.contextMenuRequest.actor = nullptr;
        Record("ContextMenu DropTarget");
    };
    // Kind 0 means closed, which also makes contextMenuTarget answer null. The last request stays
    // readable in the set-up.
    s.contextMenuClose = [] {
        gServices.contextMenuKind = 0;
        Record("ContextMenu Close");
    };
    // Leaves the kind alone, so the menu counts as open until it is closed.
    s.contextMenuFadeOut = [] { Record("ContextMenu FadeOut"); };
    // The kind decides what the pointer means: 13 gives the city record, 3 gives the actor of the
    // last request, 0 gives null. Callers must check the kind before casting. The casts give both
    // return statements the same type, which the lambda needs to deduce its result.
    s.contextMenuTarget = [] {
        if (gServices.contextMenuKind >= kFirstCityMenu)
            return static_cast<const void*>(&gServices.cityMenuTarget);
        return gServices.contextMenuKind
                   ? static_cast<const void*>(gServices.contextMenuRequest.actor)
                   : nullptr;
    };
    // Stores a copy of the target in the set-up, and contextMenuTarget answers with that copy's
    // address, so the next city menu overwrites what an earlier pointer shows. Kind 15 also calls
    // into the city view at once when the target has one.
    s.contextMenuOpenCity = [](const CityMenuTarget& target, int kind, int x, int y) {
        gServices.contextMenuKind = kind;
        gServices.cityMenuTarget = target;
        Record("ContextMenu OpenCity " + Number(kind) + " " + Number(target.storeEntry) + " " +
               Number(x) + " " + Number(y));
        // As the menu's Don icon will: play reaches the room.
        if (kind == kDonMenu && target.cityView) target.cityView->OpenMafiaRoom();
    };
    s.contextMenuOnMouse = [](MouseDevice*, int, int, int, int, int) {
        Record("ContextMenu OnMouse");
        return gServices.contextMenuTakesMouse;
    };
    s.contextMenuRender = [] { Record("ContextMenu Render"); };
}

void FillShopAndScreens(GameServices& s) {
    s.shopMiniGameMarker = [] { return gServices.shopMiniGameMarker; };
    s.henchman = [] { return gServices.henchman; };
    // Makes a new screen on each call and keeps no pointer to it; the shop argument is ignored.
    s.makeShopView = [](Shop*, int viewIndex) -> ShopScreen* {
        return new FakeShopScreen(viewIndex);
    };
    s.releaseShopSceneResources = FakeShopSimulation::ReleaseSharedResources;
    s.tutorialShow = [](bool show) { Record("Tutorial Show " + Number(show)); };
    s.tutorialShowEventMessage = [](const std::string& key) {
        Record("Tutorial ShowEvent " + key);
    };
    s.tutorialInputLocked = [] { return gServices.tutorialInputLocked; };
    s.tutorialInputReleased = [] { return gServices.tutorialInputReleased; };
    s.tutorialNotify = [](const std::string& event) { Record("Tutorial Notify " + event); };
    // With no awaited action set, any action counts as awaited; otherwise the names must match
    // exactly.
    s.tutorialIsAwaitedAction = [](const std::string& action) {
        return gServices.tutorialAwaits.empty() || gServices.tutorialAwaits == action;
    };
    s.tutorialSkipTwoSteps = [] { Record("Tutorial SkipTwoSteps"); };
    s.tutorialSetAdvertDialog = [](bool open) { Record("Tutorial AdvertDialog " + Number(open)); };
    s.newspaperShowPaper = [](int event) { Record("Newspaper ShowPaper " + Number(event)); };
    s.newspaperShown = [] { return gServices.newspaperShown; };
    s.endOfDayOpen = [](int firstPage, int returnPage) {
        Record("EndOfDay Open " + Number(firstPage) + " " + Number(returnPage));
    };
    s.storyAdvance = [](int step) { Record("Story Advance " + Number(step)); };
    // Leaves no log line: a test sees the message through the help screen's box and its waiting
    // flag, which this code sets but does not clear.
    s.helpShowMessage = [](const std::u16string& text) {
        FakeHelpScreen& help = FakeHelpScreen::Get();
        help.popup.Show(text.c_str(), 1, true, nullptr, nullptr);
        help.waitingForPopup = true;
    };
    s.helpConfirmPurchase = [] { FakeHelpScreen::Get().purchaseConfirmed = true; };
    // Reading uses up the confirmation, so a second call answers false until helpConfirmPurchase
    // runs again.
    s.helpTakePurchaseConfirmed = [] {
        FakeHelpScreen& help = FakeHelpScreen::Get();
        const bool confirmed = help.purchaseConfirmed;
        help.purchaseConfirmed = false;
        return confirmed;
    };
    s.helpShowPageHelp = [](int index) { Record("Help ShowPageHelp " + Number(index)); };
    s.helpShowTopic = [](const std::string& topic, const std::u16string& replacement,
                         const std::string& placeholder) {
        // The line puts the placeholder before the replacement, unlike the parameters. Each UTF-16
        // unit is narrowed to one char, so only ASCII replacements read the same in the log.
        Record("Help ShowTopic " + topic + " " + placeholder + " " +
               std::string(replacement.begin(), replacement.end()));
    };
    s.helpHide = [] { Record("Help Hide"); };
    s.helpTopicForPage = [](int pageId, int flag) {
        Record("Help TopicForPage " + Number(pageId) + " " + Number(flag));
    };
    s.makeMessageBox = [](const SessionMessage&) -> MessageBox* { return new FakeMessageBox(); };
    FillContextMenu(s);
    s.menuPagesClearSharedWorld = [] { Record("MenuPages ClearSharedWorld"); };
    s.inGameMenuRefresh = [] { Record("InGameMenu Refresh"); };
    s.inGameMenuSetTutorialMode = [](bool on) { Record("InGameMenu TutorialMode " + Number(on)); };
    // A null position adds " nowhere" to the line and stores a default position, so an amount of
    // 50 without one logs "TimeMenu AddMoneyPopup 50 nowhere". The log line is what tells it from
    // a pop-up really placed at that position.
    s.timeMenuAddMoneyPopup = [](int amount, const RwVec3* position) {
        Record("TimeMenu AddMoneyPopup " + Number(amount) + (position ? "" : " nowhere"));
        gServices.moneyPopups.push_back({amount, position ? *position : RwVec3{}});
    };
    // Only recorded: the set-up's moneyPopups list keeps its entries, so a test can still read
    // what was asked for.
    s.timeMenuClearMoneyPopups = [] { Record("TimeMenu ClearMoneyPopups"); };
}

void FillOrganiser(GameServices& s) {
    s.organiserTopPageId = [] { return gServices.organiserTopPageId; };
    s.organiserPageHistory = [] { return gServices.organiserPageHistory; };
    s.organiserResetStaffAllocation = [] { Record("Organiser ResetStaffAllocation"); };
    s.organiserClearReputationComments = [] { Record("Organiser ClearReputationComments"); };
    s.organiserResetToMain = [] { Record("Organiser ResetToMain"); };
    s.organiserAssignDuty = [](int duty, int id, int viewId) {
        Record("Organiser AssignDuty " + Number(duty) + " " + Number(id) + " " + Number(viewId));
    };
    // Writes the same text as the game hooks' fake does, so a test reads one form of the line
    // whichever way the call came. It always reports success.
    s.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        Record("OrganiserGoToPage " + Number(pageId) + (deactivateCurrent ? " deactivate" : ""));
        return true;
    };
    s.organiserFindPage = [](int pageId) {
        Record("Organiser FindPage " + Number(pageId));
        return gServices.organiserPage;
    };
    s.organiserGoBack = [](int pageId) { Record("OrganiserGoBack " + Number(pageId)); };
    // Fixed at false; the loansPageTyping flag of the game set-up feeds only the game hooks.
    s.organiserLoansTyping = [] { return false; };
    s.organiserSelectDevelopmentTab = [](bool gifts) {
        Record(std::string("Organiser DevelopmentTab ") + (gifts ? "gifts" : "training"));
    };
}

void FillCity(GameServices& s) {
    s.cityLoad = [](int cityId) { Record("City Load " + Number(cityId)); };
    s.cityCleanup = [] { Record("City Cleanup"); };
    s.cityRefreshDistrictStores = [] { Record("City RefreshDistrictStores"); };
    s.cityReconcileCompetitorStores = [] { Record("City ReconcileCompetitorStores"); };
    s.cityRemoveCompetitorStore = [](int site) {
        Record("City RemoveCompetitorStore " + Number(site));
    };
    // Succeeds only after a confirmation on the help screen, and uses it up, so one confirmation
    // buys one store. A refused purchase leaves no log line; a successful one for site 7 taken
    // from a rival logs "PurchaseStore 7 rival".
    s.cityPurchaseStore = [](int site, bool takenFromRival) {
        FakeHelpScreen& help = FakeHelpScreen::Get();
        if (!help.purchaseConfirmed) return false;
        help.purchaseConfirmed = false;
        Record("PurchaseStore " + Number(site) + (takenFromRival ? " rival" : ""));
        return true;
    };
    s.districtPlaceCompetitorStore = [](int site, int chain) {
        Record("District PlaceCompetitorStore " + Number(site) + " " + Number(chain));
    };
    s.cityIconsInit = [] { Record("CityIcons Init"); };
    s.cityIconsUpdate = [] { Record("CityIcons Update"); };
    s.cityIconsAddIcon = [](const std::string& name, int kind, int site) {
        Record("CityIcons AddIcon " + name + " " + Number(kind) + " " + Number(site));
    };
}

// What an entry without a fake of its own does: it records its name and
// answers as the absent set would.
template <class Result>
Result Recorded(const char* entry) {
    Record(entry);
    // Gives zero, false or null for simple types, and is also valid when Result is void, so one
    // template serves entries that answer nothing.
    return Result();
}

template <class Result>
Result Recorded(const char* entry, Result answer) {
    Record(entry);
    return answer;
}

// Every entry the fakes above leave empty, so a test never meets the absent
// set.
void RecordTheRest(GameServices& s) {
// Included inside the function body, the list becomes one test per entry. The test keeps fakes
// already assigned, and the generic lambda accepts whatever arguments the entry takes. The logged
// line is the entry's name alone, without argument values.
#define GAME_SERVICE(Result, name, params) \
    if (!s.name) s.name = [](auto...) { return Recorded<Result>(#name); };
// For entries whose default answer is not just an empty value. The answer is evaluated inside the
// lambda on each call, and as nothing is captured it cannot refer to local variables.
#define GAME_SERVICE_ANSWERING(Result, name, params, answer) \
    if (!s.name) s.name = [](auto...) { return Recorded<Result>(#name, answer); };
#include "game/model/game_services_list.h"
}

}  // namespace

GameServicesSetup& GameServices_Setup() { return gServices; }

void FakeGame_FillGameServices(GameServices& services) {
    FillShopAndScreens(services);
    FillOrganiser(services);
    FillCity(services);
    // Must come last, because it fills only what is still empty. An entry the caller had already
    // filled, and the passes above do not assign, is kept.
    RecordTheRest(services);
}

void FakeGame_InstallGameServices() {
    // The braces matter: RecordTheRest tests entries for emptiness, and an uninitialised one could
    // pass as filled.
    GameServices services{};
    FakeGame_FillGameServices(services);
    SetGameServices(&services);
}
