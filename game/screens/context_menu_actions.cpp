// The context menu's kinds: which icons each lays out round the centre,
// with their labels, and what a picked icon does.

#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/pda_page.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/screens/context_menu.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

// Icon ids of the icon file.
enum Icon : int {
    // An id has to stay below kContextMenuIcons (28): it is the "id" under which
    // ReadContextMenuIcons files a texture path, and it also indexes fades_. FadeByKind relies on
    // kBreak to kGifts being the consecutive ids 3 to 7.
    kMoodHappy = 0,
    kMoodNeutral = 1,
    kMoodUnhappy = 2,
    kBreak = 3,
    kBackToPost = 4,
    kClothing = 5,
    kTraining = 6,
    kGifts = 7,
    kWalkHere = 8,
    kCollect = 9,
    kWishBackground = 10,
    kWish = 11,
    kHelpUp = 12,
    kPound = 13,
    kFollow = 14,
    kClean = 15,
    kRepair = 16,
    kSell = 17,
    // Same id as kSell. Only kind_ tells the two apart, kSell belonging to kAppliance and
    // kAccounts to kRegister, so neither may be tested without knowing the kind.
    kAccounts = 17,
    kCleanMess = 18,
    kProfile = 20,
    kBuySite = 21,
    kAdvertise = 22,
    kOpenOrClose = 23,
    kEnter = 24,
    kProducts = 25,
    kCleanShop = 26,
    kSellShop = 27,
};

// Labels, texts 9984 on.
constexpr TextKey kTextPound{9984};
constexpr TextKey kTextHelpUp = ContextMenu::kHelpUpText;
constexpr TextKey kTextBreak{9986};
constexpr TextKey kTextBackToPost{9987};
constexpr TextKey kTextClothing{9988};
constexpr TextKey kTextFollow = ContextMenu::kFollowText;
constexpr TextKey kTextTraining{9990};
constexpr TextKey kTextGifts{9991};
constexpr TextKey kTextClean{9992};
constexpr TextKey kTextRepair{9993};
constexpr TextKey kTextSell{9994};
constexpr TextKey kTextMess = ContextMenu::kMessText;
constexpr TextKey kTextWalkHere{9999};
constexpr TextKey kTextCollect{10000};
constexpr TextKey kTextAccounts{10001};
constexpr TextKey kTextEnter{10002};
constexpr TextKey kTextAdvertise{10003};
constexpr TextKey kTextOpenShop{10004};
constexpr TextKey kTextCloseShop{10005};
constexpr TextKey kTextSellShop{10006};
constexpr TextKey kTextBuySite{10007};
constexpr TextKey kTextProducts{10008};
constexpr TextKey kTextProfile{10009};
constexpr TextKey kTextFoodWholesaler{10010};
constexpr TextKey kTextClothingWholesaler{10011};
constexpr TextKey kTextDon{10012};

// Distance between neighbouring icons: a centre at (400, 300) puts the follow icon at (464, 300).
constexpr float kStep = 64.0f;
// A store site's icons sit off the centre: with y_ at 300 the main row is at 268 and the sell icon
// at 204, one kStep further.
constexpr float kSiteRow = 32.0f;
constexpr float kSellRow = 96.0f;
// The skill must exceed this, so exactly 30 is not enough.
constexpr int32_t kPoundingConfrontation = 30;
constexpr float kPressedFade = 0.8f;
constexpr char kWalkAnimation[] = "walk";

// A boundary value belongs to the better mood: 99.9 is unhappy, 100 neutral, 200 happy. It serves
// both a customer's mood and a girl's morale, so the two have to share this scale.
int MoodIcon(float mood) {
    if (mood < 100.0f) return kMoodUnhappy;
    return mood < 200.0f ? kMoodNeutral : kMoodHappy;
}

// At a spot, walking to one, resting after cleaning or on a break: a girl
// can be called back to her post.
bool GirlAway(WorkerState state) {
    return state == WorkerState::AtSpot || state == WorkerState::ToSpot ||
           state == WorkerState::CleanRest || state == WorkerState::Break;
}

bool StaffAway(WorkerState state) {
    return state == WorkerState::AtSpot || state == WorkerState::ToSpot ||
           state == WorkerState::Break;
}

bool MiniGameRuns() { return GetShopProcess().runningHost != nullptr; }

// Accepts null, so callers can pass LeadGirl() directly when nobody is selected. LayOutCustomer
// and ActOnCustomer both ask it, which keeps the icon and its action under one rule.
bool CanPound(const Zinnet* girl) {
    return girl && girl->Skill(kStatConfrontation) > kPoundingConfrontation;
}

void SetMode(int mode) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(mode);
}

void OpenFromOutside(int page) {
    if (PdaPage* found = GetGameServices().organiserFindPage(page))
        found->SetOpenedFromOutside(true);
}

void Send(MessageReceiver* receiver, const ActorMessage& message) {
    if (receiver) receiver->OnMessage(&message);
}

// Who cleans a mess: the selected girl, else the selected staff member,
// else whoever serves at the first staffed serve point.
Worker* MessCleaner(const ShopScene& scene) {
    if (scene.Staff().LeadGirl()) return scene.Staff().LeadGirl();
    if (scene.Staff().LeadStaff()) return scene.Staff().LeadStaff();
    // Points are tried in grid order, and staff go before a girl at the same point. With nobody
    // serving the result is null, and Send then drops the mess message.
    for (const auto& point : scene.Grids().Points()) {
        if (point->Staff()) return point->Staff();
        if (point->Girl()) return point->Girl();
    }
    return nullptr;
}

// Either sign counts: the current camera showing the kitchen, or the walker being in it while the
// camera shows something else. ActOnCell turns cells into positions through the floor grid alone,
// hence the test.
bool InKitchen(const ShopScene& scene, const Worker* walker) {
    if (!scene.KitchenWorld()) return false;
    return RwCamera_GetWorld(scene.Cameras().Current()) == scene.KitchenWorld() ||
           walker->GetWorld() == scene.KitchenWorld();
}

}  // namespace

// The comparison relies on the order of the kinds: those below kStoreSite belong to a shop and use
// shop_. A new shop kind has to be numbered before kStoreSite, or Scene() returns null for it and
// its handlers find no scene to act on.
ShopScene* ContextMenu::Scene() const {
    return hasTarget_ && kind_ < kStoreSite ? static_cast<ShopScene*>(shop_.scene) : nullptr;
}

// The cast is unchecked, so kind_ alone vouches for the actor's type; the two must be set
// together. TargetGirl and TargetStaff work the same way.
Patron* ContextMenu::TargetCustomer() const {
    return hasTarget_ && kind_ == kCustomer ? static_cast<Patron*>(shop_.actor) : nullptr;
}

Zinnet* ContextMenu::TargetGirl() const {
    return hasTarget_ && kind_ == kGirl ? static_cast<Zinnet*>(shop_.actor) : nullptr;
}

GeneralStaff* ContextMenu::TargetStaff() const {
    return hasTarget_ && kind_ == kStaff ? static_cast<GeneralStaff*>(shop_.actor) : nullptr;
}

SKCity* ContextMenu::City() const { return city_.cityView ? city_.cityView : FindCityView(); }

// Reads the target's state afresh on each call, so that a change while the menu is open alters
// which icons are shown. Kinds other than customer, girl and staff have nothing to fade here.
void ContextMenu::FadeByKind(float dt) {
    if (const Patron* customer = TargetCustomer()) {
        FadeToward(kHelpUp, customer->State() == CustomerState::Slipped, dt);
    } else if (const Zinnet* girl = TargetGirl()) {
        // During a mini-game the five icons from kBreak to kGifts go, whatever the girl is doing,
        // and the return keeps the lines below from bringing them back. kFollow is left as it is.
        if (MiniGameRuns()) {
            for (int icon = kBreak; icon <= kGifts; ++icon) FadeToward(icon, false, dt);
            return;
        }
        // Break and back-to-post take the same place in LayOutGirl, so these two conditions must
        // stay opposites.
        FadeToward(kBackToPost, GirlAway(girl->State()), dt);
        FadeToward(kBreak, !GirlAway(girl->State()), dt);
        for (int icon : {kClothing, kTraining, kGifts}) FadeToward(icon, true, dt);
    } else if (const GeneralStaff* member = TargetStaff()) {
        FadeToward(kBackToPost, StaffAway(member->State()), dt);
        FadeToward(kProfile, true, dt);
    }
}

// Rebuilds the entries from the target's present state. KeepInsideWindow comes last because it has
// to see what the kind has added.
void ContextMenu::LayOut() {
    entryCount_ = 0;
    if (!hasTarget_) return;
    LayOutKind();
    KeepInsideWindow();
}

void ContextMenu::LayOutKind() {
    switch (kind_) {
        case kCustomer:
            return LayOutCustomer();
        case kGirl:
            return LayOutGirl();
        case kAppliance:
            return LayOutAppliance();
        case kFloorCell:
            return AddEntry(x_, y_, kWalkHere, kTextWalkHere);
        case kEgg:
            return AddEntry(x_, y_, kCollect, kTextCollect);
        case kMess:
            return LayOutMess();
        case kUfoMark:
            return AddEntry(x_, y_, kCleanShop, kTextMess);
        case kStaff:
            return LayOutStaff();
        case kRegister:
            return AddEntry(x_, y_, kAccounts, kTextAccounts);
        case kMenuBoard:
            return AddEntry(x_, y_, kProducts, kTextProducts);
        case kStoreSite:
            return LayOutStoreSite();
        case kFoodWholesaler:
            return AddEntry(x_, y_, kEnter, kTextFoodWholesaler);
        case kClothingWholesaler:
            return AddEntry(x_, y_, kEnter, kTextClothingWholesaler);
        case kDon:
            return AddEntry(x_, y_, kEnter, kTextDon);
        default:
            return;
    }
}

void ContextMenu::LayOutCustomer() {
    const Patron* customer = TargetCustomer();
    ShopScene* scene = Scene();
    if (!customer || !scene) return;
    if (CanPound(scene->Staff().LeadGirl())) AddEntry(x_, y_ + kStep, kPound, kTextPound);
    if (customer->VisitProfile())
        AddEntry(x_, y_, MoodIcon(customer->VisitProfile()->GetMood()), TextKey{});
    // The bubble and the wish share one position, so the bubble is added first.
    AddEntry(x_, y_ - kStep, kWishBackground, TextKey{});
    // A customer who has not chosen shows the empty bubble alone.
    const int product = customer->OrderedProduct();
    if (product >= 0) {
        const ProductDef* def = GetProductDef(product);
        RwTex* icon = scene->Assets().ProductIcon(product);
        AddEntry(x_, y_ - kStep, kWish, TextKey{}, def ? &def->GetName() : nullptr, icon);
    }
    if (customer->State() == CustomerState::Slipped) AddEntry(x_ - kStep, y_, kHelpUp, kTextHelpUp);
    AddEntry(x_ + kStep, y_, kFollow, kTextFollow);
}

void ContextMenu::LayOutGirl() {
    const Zinnet* girl = TargetGirl();
    if (!girl) return;
    AddEntry(x_, y_, MoodIcon(girl->Record() ? girl->Record()->morale : GirlDef::kStartMorale),
             TextKey{});
    if (GirlAway(girl->State())) {
        AddEntry(x_, y_ - kStep, kBackToPost, kTextBackToPost);
    } else {
        AddEntry(x_, y_ - kStep, kBreak, kTextBreak);
    }
    AddEntry(x_ - kStep, y_, kClothing, kTextClothing);
    AddEntry(x_ + kStep, y_, kFollow, kTextFollow);
    AddEntry(x_ + 2.0f * kStep, y_, kTraining, kTextTraining);
    AddEntry(x_, y_ + kStep, kGifts, kTextGifts);
}

// The slot's dirt and damage as the shop holds them now.
void ContextMenu::LayOutAppliance() {
    const ShopScene* scene = Scene();
    const Shop* shop = scene ? scene->GetShop() : nullptr;
    const int slot = shop_.values[0];
    // The slot number comes from the target, so its range is tested before the shop is asked. A
    // clean, undamaged appliance is left with the sell icon alone.
    if (shop && slot >= 0 && slot < kShopSlots) {
        if (shop->GetSlotDirt(slot) != 0.0f) AddEntry(x_, y_ - kStep, kClean, kTextClean);
        if (shop->GetSlotDamage(slot) != 0) AddEntry(x_ - kStep, y_, kRepair, kTextRepair);
    }
    AddEntry(x_ + kStep, y_, kSell, kTextSell);
}

void ContextMenu::LayOutMess() {
    const ShopScene* scene = Scene();
    const int messKind = scene ? scene->GetCellMessKind(shop_.values[0]) : -1;
    // The cell holds no mess by now, or there is no scene: the menu goes instead of offering a
    // click with nothing to clean.
    if (messKind == -1) {
        Clear();
        return;
    }
    // Kinds 0 and 1 take the first two labels, trash the third, and anything else the fourth.
    TextKey label = kTextMess + 3;
    if (messKind == 0 || messKind == 1) label = kTextMess + messKind;
    if (messKind == ShopScene::kTrashMessKind) label = kTextMess + 2;
    AddEntry(x_, y_, kCleanMess, label);
}

void ContextMenu::LayOutStaff() {
    const GeneralStaff* member = TargetStaff();
    if (!member) return;
    AddEntry(x_, y_, kMoodNeutral, TextKey{});
    AddEntry(x_, y_ + kStep, kProfile, kTextProfile);
    if (StaffAway(member->State())) AddEntry(x_, y_ - kStep, kBackToPost, kTextBackToPost);
    AddEntry(x_ + kStep, y_, kFollow, kTextFollow);
}

void ContextMenu::LayOutStoreSite() {
    const Shop* shop = city_.shopScene ? city_.shopScene->GetShop() : nullptr;
    if (!city_.shopScene) {
        AddEntry(x_, y_ - kSiteRow, kBuySite, kTextBuySite);
        return;
    }
    AddEntry(x_, y_ - kSiteRow, kEnter, kTextEnter);
    AddEntry(x_ - kStep, y_ - kSiteRow, kAdvertise, kTextAdvertise);
    // The label names what the click will do, so a closed shop gets the open label. ActOnStoreSite
    // flips the same IsClosed state.
    AddEntry(x_ + kStep, y_ - kSiteRow, kOpenOrClose,
             shop && shop->IsClosed() ? kTextOpenShop : kTextCloseShop);
    const CityDef* city = TheCity();
    // With a single shop the sell icon is left out, so the player is not offered the sale of the
    // last one.
    if (city && city->CountPlayerShops() >= 2)
        AddEntry(x_, y_ - kSellRow, kSellShop, kTextSellShop);
}

// Routes a picked icon by kind. The handlers look the target up again and test its state, because
// that can change between layout and click.
void ContextMenu::Act(int icon) {
    switch (kind_) {
        case kCustomer:
            return ActOnCustomer(icon);
        case kGirl:
            return ActOnGirl(icon);
        case kAppliance:
            return ActOnAppliance(icon);
        case kFloorCell:
        case kEgg:
            return ActOnCell(icon);
        case kMess:
            return ActOnMess(icon);
        case kUfoMark:
            if (ShopScene* scene = Scene(); scene && icon == kCleanShop) scene->OfferCleanUp();
            return FadeOut();
        case kStaff:
            return ActOnStaff(icon);
        case kRegister:
        case kMenuBoard:
            return ActOnOrganiserPage(icon);
        case kStoreSite:
            return ActOnStoreSite(icon);
        case kFoodWholesaler:
        case kClothingWholesaler:
        case kDon:
            return ActOnSpecialPlace(icon);
        default:
            return;
    }
}

void ContextMenu::ActOnCustomer(int icon) {
    Patron* customer = TargetCustomer();
    ShopScene* scene = Scene();
    Zinnet* girl = scene ? scene->Staff().LeadGirl() : nullptr;
    if (!customer || !scene) return FadeOut();
    // The customer may have got up, or the girl been deselected, since the icon was laid out, so
    // both are tested again. The message goes to the girl, who does the helping, and names the
    // customer.
    if (icon == kHelpUp && girl && customer->State() == CustomerState::Slipped) {
        Send(girl, ActorMessage::WithActor(MsgHelpCustomer, customer));
        fades_[kHelpUp] = kPressedFade;
    } else if (icon == kPound && CanPound(girl) && customer->Grid() == &scene->Grids().Floor()) {
        // Reached only for a customer on the shop floor's grid. The customer is told whom to fight
        // before the scene hears of it, as the message carries the customer alone.
        customer->FightWith(girl);
        Send(girl->Scene(), ActorMessage::WithActor(MsgStartPatronPounding, customer));
    } else if (icon == kFollow) {
        Send(scene, ActorMessage::WithActor(MsgFocusCamera, customer));
    }
    FadeOut();
}

void ContextMenu::ActOnGirl(int icon) {
    Zinnet* girl = TargetGirl();
    if (!girl) return FadeOut();
    switch (icon) {
        case kBackToPost:
            // A girl who is no longer away by now falls through, and the click counts as sending
            // her on a break.
            if (GirlAway(girl->State())) {
                girl->ReturnToPost();
                break;
            }
            [[fallthrough]];
        case kBreak:
            if (!MiniGameRuns()) {
                Send(girl, ActorMessage::Plain(MsgTakeBreak));
                fades_[kBreak] = kPressedFade;
            }
            break;
        case kClothing:
            OpenStaffPage(*girl, PdaPageId::StaffClothing, false);
            return Clear();
        case kTraining:
        case kGifts:
            OpenStaffPage(*girl, PdaPageId::StaffDevelopment, icon == kGifts);
            return Clear();
        case kFollow:
            Send(girl->Scene(), ActorMessage::WithActor(MsgFocusCamera, girl));
            break;
        default:
            break;
    }
    FadeOut();
}

// The selection, the mode and the outside mark are all set before organiserGoToPage, so they are
// in place when the page opens. The gifts flag matters only to StaffDevelopment, where it picks
// the tab: true for the gifts icon, false for training.
void ContextMenu::OpenStaffPage(const Zinnet& girl, int page, bool gifts) {
    SetSelectedStaffIndex(girl.RecordId());
    SetMode(GameMode::Organiser);
    OpenFromOutside(page);
    const GameServices& services = GetGameServices();
    if (page == PdaPageId::StaffDevelopment) services.organiserSelectDevelopmentTab(gifts);
    services.organiserGoToPage(page, true);
}

// The icon id itself is passed as the command, so kClean, kRepair and kSell (15, 16, 17) must keep
// the values RunApplianceCommand expects.
void ContextMenu::ActOnAppliance(int icon) {
    ShopScene* scene = Scene();
    if (scene && (icon == kClean || icon == kRepair || icon == kSell))
        scene->RunApplianceCommand(icon, shop_.values[0]);
    FadeOut();
}

// Kinds 4 and 5: the selected girl, else the selected staff member, walks
// to the cell (from the shop floor only, for a floor cell).
void ContextMenu::ActOnCell(int icon) {
    ShopScene* scene = Scene();
    const int wanted = kind_ == kFloorCell ? kWalkHere : kCollect;
    Worker* walker = nullptr;
    if (scene)
        walker = scene->Staff().LeadGirl() ? static_cast<Worker*>(scene->Staff().LeadGirl())
                                           : scene->Staff().LeadStaff();
    const bool kitchen = walker && kind_ == kFloorCell && InKitchen(*scene, walker);
    RwVec3 centre{};
    // CellToWorld fills centre and comes last in the condition, so it runs only for a valid pick;
    // if it refuses the cell, the walker is not sent anywhere.
    if (icon == wanted && walker && !kitchen &&
        scene->Grids().Floor().CellToWorld(shop_.values[0], shop_.values[1], &centre)) {
        walker->SetWalkAnimation(kWalkAnimation);
        walker->SendToSpot(&centre);
    }
    FadeOut();
}

void ContextMenu::ActOnMess(int icon) {
    const ShopScene* scene = Scene();
    if (scene && icon == kCleanMess)
        Send(MessCleaner(*scene), ActorMessage::Number(MsgFloorMess, shop_.values[0]));
    FadeOut();
}

void ContextMenu::ActOnStaff(int icon) {
    GeneralStaff* member = TargetStaff();
    if (!member) return FadeOut();
    if (icon == kProfile) {
        SetMode(GameMode::Organiser);
        GetGameServices().organiserGoToPage(PdaPageId::StaffProfile, true);
        return Clear();
    }
    if (icon == kBackToPost && StaffAway(member->State())) member->ReturnToPost();
    if (icon == kFollow) Send(member->Scene(), ActorMessage::WithActor(MsgFocusCamera, member));
    FadeOut();
}

// Kinds 10 and 11: the register's accounts, the menu board's products for
// its shop.
void ContextMenu::ActOnOrganiserPage(int icon) {
    const bool board = kind_ == kMenuBoard;
    ShopScene* scene = Scene();
    if (!scene || icon != (board ? kProducts : kAccounts)) return FadeOut();
    SetMode(GameMode::Organiser);
    if (board) {
        // The shop is selected before the page is opened, so that the products page comes up for
        // the shop whose board was clicked.
        SetSelectedShop(scene->GetShop());
        OpenFromOutside(PdaPageId::Products);
        PdaGoToPage(PdaPageId::Products, true);
    } else {
        OpenFromOutside(PdaPageId::Accounts);
        GetGameServices().organiserGoToPage(PdaPageId::Accounts, true);
    }
    Clear();
}

void ContextMenu::ActOnStoreSite(int icon) {
    SKCity* city = City();
    Shop* shop = city_.shopScene ? city_.shopScene->GetShop() : nullptr;
    switch (icon) {
        case kBuySite:
        case kEnter:
            // Buying and entering make the same call, which names no site: the city goes by its
            // own hovered item, so that still has to be this site.
            if (city) city->ActivateHoveredItem();
            return Clear();
        case kAdvertise:
            if (city) city->OpenAdvertDialog();
            break;
        case kOpenOrClose:
            if (shop) shop->SetClosed(!shop->IsClosed());
            break;
        case kSellShop:
            if (city) city->SellStore(false);
            return Clear();
        default:
            break;
    }
    FadeOut();
}

// The three places share the kEnter icon, so the kind and not the icon picks the room. Without a
// city view the menu only fades.
void ContextMenu::ActOnSpecialPlace(int icon) {
    SKCity* city = City();
    if (icon != kEnter || !city) return FadeOut();
    if (kind_ == kFoodWholesaler) city->OpenFoodWholesaler();
    if (kind_ == kClothingWholesaler) city->OpenClothingWholesaler();
    if (kind_ == kDon) city->OpenMafiaRoom();
    Clear();
}
