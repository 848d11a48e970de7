/*
 * Runs one accordion bar of icons: loading, sliding, hit testing, tooltips and drawing. The header
 * sits at the front of the list and the items follow it. ToggleOpen starts a slide, Update
 * advances it and lays out the widths, and HitTest and Render work from that layout, so an Update
 * has to come before clicks or drawing make sense. Highlights go through the owning screen, which
 * Init supplies and ClearIcons takes away again.
 */
#include "game/city/city_icon_group.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/image/texture.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_icons_screen.h"

namespace {

constexpr char kFolder[] = "Menus/City/";
constexpr char kSlideSound[] = "Druvo/Button Events/Area Selection/Shick";
constexpr uint32_t kPointSampling = 1;
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kDisabledAlpha = 128;
constexpr float kTooltipDelay = 1.0f;

// Both ends count as inside, so neighbouring icons share an edge; HitTest gives it to the earlier
// icon.
bool Inside(float value, float from, float size) { return value >= from && value <= from + size; }

}  // namespace

// A null name gives null, which lets AddIcon pass on an absent disabled picture.
RwTex* CityIcons_ReadTexture(const char* name) {
    if (!name) return nullptr;
    const std::string path = std::string(kFolder) + name;
    RwTex* texture = RwTex_Read(path.c_str(), nullptr);
    // Replaces the filter bits alone; the addressing modes in the same field are kept.
    if (texture)
        texture->filterAddressing =
            (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | kPointSampling;
    return texture;
}

// slideSeconds must not be zero, as both rates are its reciprocal.
CityIconGroup::CityIconGroup(int groupId, float slideSeconds, float top)
    : id_(groupId),
      y_(top),
      openDuration_(slideSeconds),
      closeDuration_(slideSeconds),
      closeRate_(1.0f / slideSeconds),
      openRate_(1.0f / slideSeconds) {}

bool CityIconGroup::Init(CityIconsScreen* screen) {
    owner_ = screen;
    return true;
}

bool CityIconGroup::OnClick(MouseDevice*, float, float, int, int, int) { return false; }

// The owner has been handed raw icon pointers through MoveHighlight, so it forgets its highlight
// before the icons are destroyed. Afterwards the group has no owner, and Init must run again
// before highlighting works.
void CityIconGroup::ClearIcons() {
    if (owner_) owner_->ForgetHighlight();
    icons_.clear();
    hoverTime_ = 0.0f;
    animating_ = false;
    open_ = false;
    owner_ = nullptr;
    hoveredType_ = -1;
}

// Both textures are read before the icon is made, so a failure leaves the list unchanged and the
// owners release what was loaded. The returned pointer stays good while the list grows, because
// the list holds pointers to the icons.
CityIcon* CityIconGroup::AddIcon(const char* name, const char* disabledName, float iconWidth,
                                 float iconHeight, int type, int, bool enabled) {
    TextureOwner texture(CityIcons_ReadTexture(name));
    TextureOwner disabled(CityIcons_ReadTexture(disabledName));
    if (!texture || (disabledName && !disabled)) return nullptr;
    auto icon = std::make_unique<CityIcon>();
    icon->fullWidth = icon->width = iconWidth;
    icon->fullHeight = icon->height = iconHeight;
    icon->texture = std::move(texture);
    icon->disabledTexture = std::move(disabled);
    icon->type = type;
    icon->enabled = enabled;
    icons_.push_back(std::move(icon));
    return icons_.back().get();
}

CityIcon* CityIconGroup::AddHeader(const char* name) {
    return AddIcon(name, nullptr, kHeaderSize, kHeaderSize, 0, 0, true);
}

CityIcon* CityIconGroup::AddItem(const char* name, const char* disabledName, int type) {
    if (icons_.empty() || icons_.front()->type != 0) return nullptr;
    CityIcon* item = AddIcon(name, disabledName, kItemSize, kItemSize, type, 0, true);
    // Lines up the bottoms: 59 - 48 puts an item 11 pixels below the header's top.
    if (item) item->y = icons_.front()->height - kItemSize;
    return item;
}

bool CityIconGroup::Update(float dt) {
    if (icons_.empty()) {
        // A bar left empty takes no room in the strip.
        width_ = height_ = 0.0f;
        return false;
    }
    // The width starts over from the header each time; LayOutItems adds the visible part of the
    // items to it.
    width_ = icons_.front()->width;
    height_ = icons_.front()->height;
    Slide(dt);
    if (open_ || animating_) LayOutItems();
    GetHoverTip().Update(dt);
    return true;
}

// Progress is clamped to exactly the end value, which IsFullyOpen depends on when it compares for
// equality.
void CityIconGroup::Slide(float dt) {
    if (animating_ && open_) {
        progress_ += dt;
        if (progress_ >= openDuration_) {
            progress_ = openDuration_;
            animating_ = false;
        }
    } else if (animating_) {
        progress_ -= dt;
        if (progress_ <= 0.0f) {
            progress_ = 0.0f;
            animating_ = false;
        }
    }
}

void CityIconGroup::LayOutItems() {
    // Each item takes its share of the slide after the one before it.
    float d = (open_ ? openRate_ : closeRate_) * progress_ * float(icons_.size() - 1);
    for (size_t i = 1; i < icons_.size(); ++i) {
        CityIcon& item = *icons_[i];
        item.width = item.fullWidth * std::min(d, 1.0f);
        item.x = width_;
        width_ += item.width;
        d = std::max(d - 1.0f, 0.0f);
    }
}

void CityIconGroup::UpdateTooltip(float dt) {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse) return;
    const float px = float(mouse->GetX());
    const float py = float(mouse->GetY());
    const CityIcon* icon = HitTest(px, py);
    if (!icon) {
        // Fades the tip just once, on leaving this bar. Fading on each pass would also take away a
        // tip that another bar is showing.
        if (hoveredType_ != -1) GetHoverTip().FadeOut();
        hoveredType_ = -1;
        return;
    }
    if (icon->type != hoveredType_) {
        // The rest goes on across the group's icons.
        hoveredType_ = icon->type;
        TooltipText(icon->type, &tooltipText_);
        return;
    }
    if (hoverTime_ < kTooltipDelay) {
        hoverTime_ += dt;
        return;
    }
    GetHoverTip().Show(true, tooltipText_, px, py);
    // Counting starts over, so a pointer that stays put brings the tip up again after another full
    // delay.
    hoverTime_ = 0.0f;
}

// Progress jumps to the new direction's starting end, so a toggle in mid-slide does not continue
// from the current position. The owner is told once open_ and progress_ hold their new values.
void CityIconGroup::ToggleOpen() {
    open_ = !open_;
    if (!icons_.empty()) icons_.front()->highlighted = open_;
    animating_ = true;
    if (open_) {
        progress_ = 0.0f;
        if (owner_) owner_->GroupOpened(id_);
    } else {
        progress_ = closeDuration_;
        if (owner_) owner_->GroupClosed(id_);
    }
    Ui_PlaySound(kSlideSound);
}

CityIcon* CityIconGroup::HitTest(float px, float py) const {
    // The bar's own width is tested first. After a bar has shut, its items keep the widths of
    // their last layout, and this test keeps them from being hit.
    if (!Inside(px, x_, width_) || !Inside(py, y_, height_)) return nullptr;
    for (const auto& icon : icons_)
        if (Inside(px - x_, icon->x, icon->width) && Inside(py - y_, icon->y, icon->height))
            return icon.get();
    return nullptr;
}

CityIcon* CityIconGroup::SelectIndex(int index) {
    if (index < 0 || index >= int(icons_.size())) {
        // Goes to the owner directly, because SetHighlightedIcon ignores null and would leave the
        // old highlight standing.
        if (owner_) owner_->MoveHighlight(nullptr);
        return nullptr;
    }
    CityIcon* icon = icons_[size_t(index)].get();
    SetHighlightedIcon(icon);
    // A disabled icon is still returned, though it was not highlighted.
    return icon;
}

void CityIconGroup::SetHighlightedIcon(CityIcon* icon) {
    if (!icon || !icon->enabled || !owner_) return;
    owner_->MoveHighlight(icon);
}

RwTex* CityIconGroup::HeaderHilight() const { return owner_ ? owner_->LargeHilight() : nullptr; }

void CityIconGroup::DrawIcon(const CityIcon& icon, uint8_t alpha, RwTex* hilight,
                             RwCamera* camera) const {
    const float left = x_ + icon.x;
    const float top = y_ + icon.y;
    RwTex* texture = icon.enabled ? icon.texture.get() : icon.disabledTexture.get();
    DrawTexturedRect(left, top, icon.width, icon.height, texture, alpha, camera, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
    // Drawn after the picture to lie over it, and at the same narrowed width, so the highlight
    // slides out together with its item.
    if (icon.highlighted)
        DrawTexturedRect(left, top, icon.width, icon.height, hilight, kOpaque, camera, 0.0f, 0.0f,
                         1.0f, 1.0f, nullptr);
}

bool CityIconGroup::Render(RwCamera* camera) {
    if (!icons_.empty()) {
        DrawIcon(*icons_.front(), kOpaque, HeaderHilight(), camera);
        if (open_ || animating_) {
            RwTex* hilight = owner_ ? owner_->SmallHilight() : nullptr;
            for (size_t i = 1; i < icons_.size(); ++i) {
                const CityIcon& item = *icons_[i];
                // Items the slide has not reached yet have no width.
                if (item.width <= 0.0f || item.height <= 0.0f) continue;
                DrawIcon(item, item.enabled ? kOpaque : kDisabledAlpha, hilight, camera);
            }
        }
    }
    // Comes after the icons, so the tip lies over this bar.
    GetHoverTip().Draw();
    return true;
}
