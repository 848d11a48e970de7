#include "game/model/game_services.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The entries said missing since the absent set was installed.
struct SaidMissing {
    const char* entries[96];
    int count = 0;
};

SaidMissing& Said() {
    static SaidMissing said;
    return said;
}

// Says once per entry that the program lacks it.
void Missing(const char* entry) {
    SaidMissing& said = Said();
    for (int i = 0; i < said.count; ++i)
        if (said.entries[i] == entry || std::strcmp(said.entries[i], entry) == 0) return;
    if (said.count < 96) said.entries[said.count++] = entry;
    std::fprintf(stderr, "velloran: %s is not built yet\n", entry);
}

template <class Result = void>
Result Absent(const char* entry) {
    Missing(entry);
    return Result();
}

GameServices MakeAbsent() {
    GameServices s{};
    s.shopMiniGameMarker = [] { return Absent<int>("shopMiniGameMarker"); };
    s.henchman = [] { return Absent<void*>("henchman"); };
    s.makeShopView = [](Shop*, int) { return Absent<ShopScreen*>("makeShopView"); };
    s.releaseShopSceneResources = [] { Absent("releaseShopSceneResources"); };
    s.tutorialShow = [](bool) { Absent("tutorialShow"); };
    s.tutorialShowEventMessage = [](const std::string&) { Absent("tutorialShowEventMessage"); };
    s.tutorialInputLocked = [] { return Absent<bool>("tutorialInputLocked"); };
    s.tutorialInputReleased = [] { return Absent<bool>("tutorialInputReleased"); };
    s.tutorialNotify = [](const std::string&) { Absent("tutorialNotify"); };
    s.tutorialIsAwaitedAction = [](const std::string&) {
        Missing("tutorialIsAwaitedAction");
        return true;
    };
    s.tutorialSkipTwoSteps = [] { Absent("tutorialSkipTwoSteps"); };
    s.tutorialSetAdvertDialog = [](bool) { Absent("tutorialSetAdvertDialog"); };
    s.newspaperShowPaper = [](int) { Absent("newspaperShowPaper"); };
    s.newspaperShown = [] { return Absent<bool>("newspaperShown"); };
    s.endOfDayOpen = [](int, int) { Absent("endOfDayOpen"); };
    s.storyAdvance = [](int) { Absent("storyAdvance"); };
    s.organiserTopPageId = [] { return Absent<int>("organiserTopPageId"); };
    s.organiserPageHistory = [] { return Absent<std::vector<int>>("organiserPageHistory"); };
    s.organiserResetStaffAllocation = [] { Absent("organiserResetStaffAllocation"); };
    s.organiserClearReputationComments = [] { Absent("organiserClearReputationComments"); };
    s.organiserResetToMain = [] { Absent("organiserResetToMain"); };
    s.organiserAssignDuty = [](int, int, int) { Absent("organiserAssignDuty"); };
    s.organiserSelectDevelopmentTab = [](bool) { Absent("organiserSelectDevelopmentTab"); };
    s.organiserGoToPage = [](int, bool) { return Absent<bool>("organiserGoToPage"); };
    s.organiserFindPage = [](int) { return Absent<PdaPage*>("organiserFindPage"); };
    s.organiserGoBack = [](int) { Absent("organiserGoBack"); };
    s.organiserLoansTyping = [] { return Absent<bool>("organiserLoansTyping"); };
    s.contactsBookOpen = [](int) { Absent("contactsBookOpen"); };
    s.cityLoad = [](int) { Absent("cityLoad"); };
    s.cityCleanup = [] { Absent("cityCleanup"); };
    s.cityRefreshDistrictStores = [] { Absent("cityRefreshDistrictStores"); };
    s.cityReconcileCompetitorStores = [] { Absent("cityReconcileCompetitorStores"); };
    s.cityRemoveCompetitorStore = [](int) { Absent("cityRemoveCompetitorStore"); };
    s.cityPurchaseStore = [](int, bool) { return Absent<bool>("cityPurchaseStore"); };
    s.districtPlaceCompetitorStore = [](int, int) { Absent("districtPlaceCompetitorStore"); };
    s.landmarkResetState = [] { Absent("landmarkResetState"); };
    s.landmarkShowBanner = [] { Absent("landmarkShowBanner"); };
    s.landmarkLaunchBlimp = [] { Absent("landmarkLaunchBlimp"); };
    s.cityIconsInit = [] { Absent("cityIconsInit"); };
    s.cityIconsUpdate = [] { Absent("cityIconsUpdate"); };
    s.cityIconsAddIcon = [](const std::string&, int, int) { Absent("cityIconsAddIcon"); };
    s.helpShowMessage = [](const std::u16string&) { Absent("helpShowMessage"); };
    s.helpConfirmPurchase = [] { Absent("helpConfirmPurchase"); };
    s.helpTakePurchaseConfirmed = [] { return Absent<bool>("helpTakePurchaseConfirmed"); };
    s.helpShowPageHelp = [](int) { Absent("helpShowPageHelp"); };
    s.helpShowTopic = [](const std::string&, const std::u16string&, const std::string&) {
        Absent("helpShowTopic");
    };
    s.helpHide = [] { Absent("helpHide"); };
    s.helpTopicForPage = [](int, int) { Absent("helpTopicForPage"); };
    s.makeMessageBox = [](const SessionMessage&) { return Absent<MessageBox*>("makeMessageBox"); };
    s.contextMenuOpen = [](const ContextMenuRequest&) { Absent("contextMenuOpen"); };
    s.contextMenuOpenKind = [] { return Absent<int>("contextMenuOpenKind"); };
    s.contextMenuBusy = [] { return Absent<bool>("contextMenuBusy"); };
    s.contextMenuDropTarget = [] { Absent("contextMenuDropTarget"); };
    s.contextMenuClose = [] { Absent("contextMenuClose"); };
    s.contextMenuFadeOut = [] { Absent("contextMenuFadeOut"); };
    s.contextMenuOpenCity = [](const CityMenuTarget&, int, int, int) {
        Absent("contextMenuOpenCity");
    };
    s.contextMenuOnMouse = [](MouseDevice*, int, int, int, int, int) {
        return Absent<bool>("contextMenuOnMouse");
    };
    s.contextMenuRender = [] { Absent("contextMenuRender"); };
    s.contextMenuTarget = [] { return Absent<const void*>("contextMenuTarget"); };
    s.menuPagesClearSharedWorld = [] { Absent("menuPagesClearSharedWorld"); };
    s.inGameMenuRefresh = [] { Absent("inGameMenuRefresh"); };
    s.inGameMenuSetTutorialMode = [](bool) { Absent("inGameMenuSetTutorialMode"); };
    s.timeMenuAddMoneyPopup = [](int, const RwVec3*) { Absent("timeMenuAddMoneyPopup"); };
    s.timeMenuClearMoneyPopups = [] { Absent("timeMenuClearMoneyPopups"); };
    return s;
}

// Every entry of the record with its name, once; a new entry gets its line
// here (the count below checks it).
template <class Visit>
constexpr void ForEachEntry(Visit&& visit) {
    visit("shopMiniGameMarker", &GameServices::shopMiniGameMarker);
    visit("henchman", &GameServices::henchman);
    visit("makeShopView", &GameServices::makeShopView);
    visit("releaseShopSceneResources", &GameServices::releaseShopSceneResources);
    visit("tutorialShow", &GameServices::tutorialShow);
    visit("tutorialShowEventMessage", &GameServices::tutorialShowEventMessage);
    visit("tutorialInputLocked", &GameServices::tutorialInputLocked);
    visit("tutorialInputReleased", &GameServices::tutorialInputReleased);
    visit("tutorialNotify", &GameServices::tutorialNotify);
    visit("tutorialIsAwaitedAction", &GameServices::tutorialIsAwaitedAction);
    visit("tutorialSkipTwoSteps", &GameServices::tutorialSkipTwoSteps);
    visit("tutorialSetAdvertDialog", &GameServices::tutorialSetAdvertDialog);
    visit("newspaperShowPaper", &GameServices::newspaperShowPaper);
    visit("newspaperShown", &GameServices::newspaperShown);
    visit("endOfDayOpen", &GameServices::endOfDayOpen);
    visit("storyAdvance", &GameServices::storyAdvance);
    visit("organiserTopPageId", &GameServices::organiserTopPageId);
    visit("organiserPageHistory", &GameServices::organiserPageHistory);
    visit("organiserResetStaffAllocation", &GameServices::organiserResetStaffAllocation);
    visit("organiserClearReputationComments", &GameServices::organiserClearReputationComments);
    visit("organiserResetToMain", &GameServices::organiserResetToMain);
    visit("organiserAssignDuty", &GameServices::organiserAssignDuty);
    visit("organiserGoToPage", &GameServices::organiserGoToPage);
    visit("organiserFindPage", &GameServices::organiserFindPage);
    visit("organiserGoBack", &GameServices::organiserGoBack);
    visit("organiserLoansTyping", &GameServices::organiserLoansTyping);
    visit("organiserSelectDevelopmentTab", &GameServices::organiserSelectDevelopmentTab);
    visit("contactsBookOpen", &GameServices::contactsBookOpen);
    visit("cityLoad", &GameServices::cityLoad);
    visit("cityCleanup", &GameServices::cityCleanup);
    visit("cityRefreshDistrictStores", &GameServices::cityRefreshDistrictStores);
    visit("cityReconcileCompetitorStores", &GameServices::cityReconcileCompetitorStores);
    visit("cityRemoveCompetitorStore", &GameServices::cityRemoveCompetitorStore);
    visit("cityPurchaseStore", &GameServices::cityPurchaseStore);
    visit("districtPlaceCompetitorStore", &GameServices::districtPlaceCompetitorStore);
    visit("landmarkResetState", &GameServices::landmarkResetState);
    visit("landmarkShowBanner", &GameServices::landmarkShowBanner);
    visit("landmarkLaunchBlimp", &GameServices::landmarkLaunchBlimp);
    visit("cityIconsInit", &GameServices::cityIconsInit);
    visit("cityIconsUpdate", &GameServices::cityIconsUpdate);
    visit("cityIconsAddIcon", &GameServices::cityIconsAddIcon);
    visit("helpShowMessage", &GameServices::helpShowMessage);
    visit("helpConfirmPurchase", &GameServices::helpConfirmPurchase);
    visit("helpTakePurchaseConfirmed", &GameServices::helpTakePurchaseConfirmed);
    visit("helpShowPageHelp", &GameServices::helpShowPageHelp);
    visit("helpShowTopic", &GameServices::helpShowTopic);
    visit("helpHide", &GameServices::helpHide);
    visit("helpTopicForPage", &GameServices::helpTopicForPage);
    visit("makeMessageBox", &GameServices::makeMessageBox);
    visit("contextMenuOpen", &GameServices::contextMenuOpen);
    visit("contextMenuOpenKind", &GameServices::contextMenuOpenKind);
    visit("contextMenuBusy", &GameServices::contextMenuBusy);
    visit("contextMenuDropTarget", &GameServices::contextMenuDropTarget);
    visit("contextMenuClose", &GameServices::contextMenuClose);
    visit("contextMenuFadeOut", &GameServices::contextMenuFadeOut);
    visit("contextMenuOpenCity", &GameServices::contextMenuOpenCity);
    visit("contextMenuOnMouse", &GameServices::contextMenuOnMouse);
    visit("contextMenuRender", &GameServices::contextMenuRender);
    visit("contextMenuTarget", &GameServices::contextMenuTarget);
    visit("menuPagesClearSharedWorld", &GameServices::menuPagesClearSharedWorld);
    visit("inGameMenuRefresh", &GameServices::inGameMenuRefresh);
    visit("inGameMenuSetTutorialMode", &GameServices::inGameMenuSetTutorialMode);
    visit("timeMenuAddMoneyPopup", &GameServices::timeMenuAddMoneyPopup);
    visit("timeMenuClearMoneyPopups", &GameServices::timeMenuClearMoneyPopups);
}

constexpr size_t CountEntries() {
    size_t count = 0;
    ForEachEntry([&count](const char*, auto) { ++count; });
    return count;
}
static_assert(CountEntries() * sizeof(void (*)()) == sizeof(GameServices),
              "every entry of GameServices is listed in ForEachEntry");

// Each empty entry of services takes the fallback's.
void FillEmpty(GameServices& s, const GameServices& f) {
    ForEachEntry([&](const char*, auto entry) {
        if (!(s.*entry)) s.*entry = f.*entry;
    });
}

GameServices& InstalledServices() {
    static GameServices services = MakeAbsent();
    return services;
}

}  // namespace

void SetGameServices(const GameServices* services) {
    GameServices next = services ? *services : GameServices{};
    FillEmpty(next, MakeAbsent());
    InstalledServices() = next;
}

const GameServices& GetGameServices() { return InstalledServices(); }

GameServices GameServices_Absent() { return MakeAbsent(); }

std::vector<std::string> GameServices_AbsentEntries(const GameServices& services) {
    const GameServices absent = MakeAbsent();
    std::vector<std::string> names;
    ForEachEntry([&](const char* name, auto entry) {
        if (services.*entry == absent.*entry) names.emplace_back(name);
    });
    return names;
}

void GameServices_InstallAbsent() {
    Said() = SaidMissing{};
    SetGameServices(nullptr);
}
