#include "game/model/game_services.h"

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

// Each empty entry of services takes the fallback's.
void FillEmpty(GameServices& s, const GameServices& f) {
    const auto keep = [](auto& entry, auto fallback) {
        if (!entry) entry = fallback;
    };
    keep(s.shopMiniGameMarker, f.shopMiniGameMarker);
    keep(s.henchman, f.henchman);
    keep(s.makeShopView, f.makeShopView);
    keep(s.releaseShopSceneResources, f.releaseShopSceneResources);
    keep(s.tutorialShow, f.tutorialShow);
    keep(s.tutorialShowEventMessage, f.tutorialShowEventMessage);
    keep(s.tutorialInputLocked, f.tutorialInputLocked);
    keep(s.tutorialInputReleased, f.tutorialInputReleased);
    keep(s.tutorialNotify, f.tutorialNotify);
    keep(s.tutorialIsAwaitedAction, f.tutorialIsAwaitedAction);
    keep(s.tutorialSkipTwoSteps, f.tutorialSkipTwoSteps);
    keep(s.tutorialSetAdvertDialog, f.tutorialSetAdvertDialog);
    keep(s.newspaperShowPaper, f.newspaperShowPaper);
    keep(s.newspaperShown, f.newspaperShown);
    keep(s.endOfDayOpen, f.endOfDayOpen);
    keep(s.storyAdvance, f.storyAdvance);
    keep(s.organiserTopPageId, f.organiserTopPageId);
    keep(s.organiserPageHistory, f.organiserPageHistory);
    keep(s.organiserResetStaffAllocation, f.organiserResetStaffAllocation);
    keep(s.organiserClearReputationComments, f.organiserClearReputationComments);
    keep(s.organiserResetToMain, f.organiserResetToMain);
    keep(s.organiserAssignDuty, f.organiserAssignDuty);
    keep(s.organiserGoToPage, f.organiserGoToPage);
    keep(s.organiserFindPage, f.organiserFindPage);
    keep(s.organiserGoBack, f.organiserGoBack);
    keep(s.organiserLoansTyping, f.organiserLoansTyping);
    keep(s.organiserSelectDevelopmentTab, f.organiserSelectDevelopmentTab);
    keep(s.contactsBookOpen, f.contactsBookOpen);
    keep(s.cityLoad, f.cityLoad);
    keep(s.cityCleanup, f.cityCleanup);
    keep(s.cityRefreshDistrictStores, f.cityRefreshDistrictStores);
    keep(s.cityReconcileCompetitorStores, f.cityReconcileCompetitorStores);
    keep(s.cityRemoveCompetitorStore, f.cityRemoveCompetitorStore);
    keep(s.cityPurchaseStore, f.cityPurchaseStore);
    keep(s.districtPlaceCompetitorStore, f.districtPlaceCompetitorStore);
    keep(s.landmarkResetState, f.landmarkResetState);
    keep(s.landmarkShowBanner, f.landmarkShowBanner);
    keep(s.landmarkLaunchBlimp, f.landmarkLaunchBlimp);
    keep(s.cityIconsInit, f.cityIconsInit);
    keep(s.cityIconsUpdate, f.cityIconsUpdate);
    keep(s.cityIconsAddIcon, f.cityIconsAddIcon);
    keep(s.helpShowMessage, f.helpShowMessage);
    keep(s.helpConfirmPurchase, f.helpConfirmPurchase);
    keep(s.helpTakePurchaseConfirmed, f.helpTakePurchaseConfirmed);
    keep(s.helpShowPageHelp, f.helpShowPageHelp);
    keep(s.helpShowTopic, f.helpShowTopic);
    keep(s.helpHide, f.helpHide);
    keep(s.helpTopicForPage, f.helpTopicForPage);
    keep(s.makeMessageBox, f.makeMessageBox);
    keep(s.contextMenuOpen, f.contextMenuOpen);
    keep(s.contextMenuOpenKind, f.contextMenuOpenKind);
    keep(s.contextMenuBusy, f.contextMenuBusy);
    keep(s.contextMenuDropTarget, f.contextMenuDropTarget);
    keep(s.contextMenuClose, f.contextMenuClose);
    keep(s.contextMenuFadeOut, f.contextMenuFadeOut);
    keep(s.contextMenuOpenCity, f.contextMenuOpenCity);
    keep(s.contextMenuOnMouse, f.contextMenuOnMouse);
    keep(s.contextMenuRender, f.contextMenuRender);
    keep(s.contextMenuTarget, f.contextMenuTarget);
    keep(s.menuPagesClearSharedWorld, f.menuPagesClearSharedWorld);
    keep(s.inGameMenuRefresh, f.inGameMenuRefresh);
    keep(s.inGameMenuSetTutorialMode, f.inGameMenuSetTutorialMode);
    keep(s.timeMenuAddMoneyPopup, f.timeMenuAddMoneyPopup);
    keep(s.timeMenuClearMoneyPopups, f.timeMenuClearMoneyPopups);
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

void GameServices_InstallAbsent() {
    Said() = SaidMissing{};
    SetGameServices(nullptr);
}
