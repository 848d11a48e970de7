/*
 * Runs five icon bars as one overlay: Init builds them for the current city, Update lays them side
 * by side, Render draws them through the overlay's own camera and OnMouse offers a click to each
 * in turn. The bars share two pieces of state kept here, the id of the open bar and the single
 * highlighted icon, which change through GroupOpened, GroupClosed and MoveHighlight. Init clears
 * the previous icons first, so it can be run again for each new city.
 */
#include "game/city/city_icons_screen.h"

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/city_view.h"
#include "game/model/game_services.h"

namespace {

constexpr int kSwallowClick = 8;
// Counts from 0 in the wholesale bar's item order: wholesalers 0 to 2, then the Don.
constexpr int kDonItem = 3;

}  // namespace

CityIconsScreen::CityIconsScreen()
    : groups_{&districtGroup_, &shopGroup_, &competitorGroup_, &wholesaleGroup_, &influenceGroup_} {
}

CityIconsScreen::~CityIconsScreen() { Cleanup(); }

bool CityIconsScreen::Init() {
    Cleanup();
    overlayCamera_ = CreateMenuCamera();
    bool started = true;
    // Init stands left of && so that a bar still starts after an earlier one has failed; the
    // failure only lowers the result.
    for (CityIconGroup* group : groups_) started = group->Init(this) && started;
    largeHilight_ = CityIcons_ReadTexture("largeIcon_hilight");
    smallHilight_ = CityIcons_ReadTexture("smallIcon_hilight");
    // A new city's shops and rivals show at once, not district by district.
    if (SKCity* city = FindCityView()) city->Districts().BuildAllInfluenceTextures();
    return started && largeHilight_ && smallHilight_;
}

bool CityIconsScreen::Cleanup() {
    for (CityIconGroup* group : groups_) group->ClearIcons();
    openGroupId_ = 0;
    highlightedIcon_ = nullptr;
    ReleaseTexture(largeHilight_);
    ReleaseTexture(smallHilight_);
    DestroyWindowCamera(overlayCamera_);
    overlayCamera_ = nullptr;
    return true;
}

void CityIconsScreen::Reload(int, bool rebuild) {
    if (rebuild) Init();
}

bool CityIconsScreen::Update(float dt) {
    if (!active) return true;
    // A bar left empty by missing data stops none of the others.
    bool updated = true;
    for (CityIconGroup* group : groups_) updated = group->Update(dt) && updated;
    if (SKCity* city = FindCityView()) city->SelectGroup(OpenSelectionGroup());
    for (CityIconGroup* group : groups_) group->UpdateTooltip(dt);
    float total = 0.0f;
    for (const CityIconGroup* group : groups_) total += group->Width();
    // Widths are summed afresh on every update, so the row stays centred whenever a bar's width
    // changes. On a screen 1000 wide, bars totalling 400 start at 500 - 200 = 300.
    float left = float(Ui_ScreenWidth()) / 2.0f - total / 2.0f;
    for (CityIconGroup* group : groups_) {
        group->PlaceAt(left);
        left += group->Width();
    }
    return updated;
}

uint8_t CityIconsScreen::OpenSelectionGroup() const {
    // Districts 1, shops 2, rivals 3, wholesale 4; the influence switch never opens.
    for (uint8_t k = 0; k < 4; ++k)
        if (groups_[k]->IsOpen()) return uint8_t(k + 1);
    return 0;
}

bool CityIconsScreen::Render() {
    if (!overlayCamera_ || !active) return true;
    const SKCity* city = FindCityView();
    if (city && city->BlackBook() && city->BlackBook()->Node() == SKBlackBook::kPage) return true;
    if (!RwCamera_BeginUpdate(overlayCamera_)) return true;
    for (CityIconGroup* group : groups_) group->Render(overlayCamera_);
    RwCamera_EndUpdate(overlayCamera_);
    return true;
}

bool CityIconsScreen::OnMouse(MouseDevice* mouse, int, int, int, int pressed, int released) {
    if (pressed != 1 || !mouse) return false;
    const float x = float(mouse->GetX());
    const float y = float(mouse->GetY());
    for (CityIconGroup* group : groups_) {
        // The first bar that takes the click ends the search, so later bars never see it.
        if (!group->OnClick(mouse, x, y, 0, pressed, released)) continue;
        ContextMenuRequest swallow;
        swallow.kind = kSwallowClick;
        GetGameServices().contextMenuOpen(swallow);
        return true;
    }
    return false;
}

CityIconGroup* CityIconsScreen::GetGroup(int groupId) {
    for (CityIconGroup* group : groups_)
        if (group->GetID() == groupId) return group;
    return nullptr;
}

CityIcon* CityIconsScreen::SelectIcon(int groupId, int index) {
    CityIconGroup* group = GetGroup(groupId);
    if (!group) return nullptr;
    // ToggleOpen would close a bar that is already open, hence the test.
    if (!group->IsOpen()) group->ToggleOpen();
    if (groupId == kSpecials && index == kDonItem) WholesaleIconGroup::ShowDonMood();
    return group->SelectIndex(index);
}

void CityIconsScreen::CloseOpenGroup() {
    if (openGroupId_ != 0)
        if (CityIconGroup* group = GetGroup(openGroupId_)) group->ToggleOpen();
    openGroupId_ = 0;
}

void CityIconsScreen::GroupOpened(int groupId) {
    if (openGroupId_ != 0 && openGroupId_ != groupId)
        if (CityIconGroup* other = GetGroup(openGroupId_))
            if (other->IsOpen()) other->ToggleOpen();
    openGroupId_ = groupId;
}

// Only the recorded bar clears the id: if 0x4001 is open and 0x4000 reports closing, 0x4001 stays
// recorded.
void CityIconsScreen::GroupClosed(int groupId) {
    if (openGroupId_ == groupId) openGroupId_ = 0;
}

void CityIconsScreen::MoveHighlight(CityIcon* icon) {
    // The old icon is unmarked before the new one is marked, so passing the icon already
    // highlighted leaves it highlighted.
    if (highlightedIcon_) highlightedIcon_->highlighted = false;
    highlightedIcon_ = icon;
    if (icon) icon->highlighted = true;
}

CityIconsScreen* FindCityIcons() {
    // The cast gives null both for a missing screen and for one of another type.
    return dynamic_cast<CityIconsScreen*>(GetScreenById(ScreenId::CityIcons));
}
