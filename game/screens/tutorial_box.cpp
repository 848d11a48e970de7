/*
 * Lays out, fills and draws a framed text box with a scroll bar, buttons and a page-turn picture,
 * and holds the screen methods that drive it. Layout fixes the rectangle first, then the buttons,
 * then the slider track that hangs between two of them, and last wraps the text again for the new
 * width. Setting text recomputes the line counts, and the scroll bar is sized from those. Per
 * frame, Update moves the page-turn timer and the thumb, and Render copies the screen's flags into
 * the buttons before drawing. Mouse events reach the buttons through the panel, and a press comes
 * back to the screen as a button index.
 */
#include "game/screens/tutorial_box.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/texture_utilities.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/screens/help_list.h"
#include "game/screens/tutorial_host.h"
#include "game/screens/tutorial_screen.h"

namespace {

constexpr int32_t kMaxWidth = 500;
constexpr int32_t kMaxHeight = 175;
constexpr int32_t kGap = 4;
constexpr int32_t kPanelAlpha = 230;
constexpr int32_t kCollapsedStrip = 5;
constexpr int32_t kTextLeft = 20;
constexpr int32_t kTextTop = 12;
// Taken off the box width to get the wrap width: a 500-wide box wraps at 424, so text starting at
// 20 ends by 444, clear of the slider track, which starts at 467.
constexpr int32_t kTextRightMargin = 76;
constexpr float kTrackWidth = 16.0f;
constexpr float kTrackRightMargin = 33.0f;
constexpr RwColour32 kSliderTint{108, 127, 185, 255};
constexpr char kTextFont[] = "Misc/Textures/tx8_font_arial13b1";

// Indexed by NinePanel's piece numbers, since the constructor passes the array position to
// SetPiece; the order here must match them.
constexpr const char* kPieces[NinePanel::kPieceCount] = {
    "Menus/MessageBox/tx8_top_left",     "Menus/MessageBox/tx8_top_right",
    "Menus/MessageBox/tx8_bottom_left",  "Menus/MessageBox/tx8_bottom_right",
    "Menus/MessageBox/tx8_left_border",  "Menus/MessageBox/tx8_right_border",
    "Menus/MessageBox/tx8_top_border",   "Menus/MessageBox/tx8_bottom_border",
    "Menus/MessageBox/tx8_mid_span_mid",
};

// Each button's looks and its place relative to the box's top-left corner
// (w and h the box's size: x = w * wFactor / 2 + dx, likewise y).
struct ButtonSpec {
    const char* look;
    const char* rollOver;
    int32_t halfWidths;  // 0 from the left edge, 1 from the middle, 2 from the right
    int32_t dx;
    bool fromBottom;
    int32_t dy;
    int32_t width;
    int32_t height;
};

// The row number is the button's index in buttons_ and the value OnBoxButton receives, so rows
// must stay in the order of TutorialScreen's button constants. The row without textures is the
// hide button, whose look changes at run time.
constexpr ButtonSpec kButtons[] = {
    {"Menus/MessageBox/tex_menu_next", "Menus/MessageBox/tex_menu_next_rollover", 2, -120, true,
     -40, 64, 30},
    {"Menus/MessageBox/tex_menu_back", "Menus/MessageBox/tex_menu_back_rollover", 0, 20, true, -40,
     64, 30},
    {"Menus/MessageBox/tex_menu_cross", "Menus/MessageBox/tex_menu_cross_rollover", 2, -40, true,
     -40, 30, 30},
    {nullptr, nullptr, 1, -40, true, -30, 78, 25},
    {"Menus/MessageBox/tex_menu_upArrow", "Menus/MessageBox/tex_menu_upArrow_rollover", 2, -40,
     false, 10, 30, 30},
    {"Menus/MessageBox/tex_menu_downArrow", "Menus/MessageBox/tex_menu_downArrow_rollover", 2, -40,
     true, -72, 30, 30},
    {"Menus/MessageBox/tex_menu_proceed", "Menus/MessageBox/tex_menu_proceedon", 2, -50, true, -40,
     86, 30},
    {"Menus/MessageBox/tex_menu_nproceed", "Menus/MessageBox/tex_menu_nproceedon", 0, 200, true,
     -40, 150, 30},
};
// Checks the count but not the order. A new row also needs a larger buttons_ array, which has a
// fixed size of 8.
static_assert(std::size(kButtons) == TutorialScreen::kNotProceedButton + 1);

constexpr const char* kHideLook[2] = {"Menus/MessageBox/tex_menu_hide",
                                      "Menus/MessageBox/tex_menu_hideOn"};
constexpr const char* kShowLook[2] = {"Menus/MessageBox/tex_menu_show",
                                      "Menus/MessageBox/tex_menu_showOn"};

// Multiplies before halving, so that a factor of 1 gives the middle. In a 500-wide box the first
// row lands at 500 * 2 / 2 - 120 = 380 and the hide button at 500 * 1 / 2 - 40 = 210.
int32_t ButtonX(const ButtonSpec& spec, int32_t w) { return w * spec.halfWidths / 2 + spec.dx; }
int32_t ButtonY(const ButtonSpec& spec, int32_t h) { return (spec.fromBottom ? h : 0) + spec.dy; }

void GiveLook(TextButton& button, const char* const looks[2]) {
    button.SetTexture(looks[0]);
    button.LoadHoverLook(looks[1], nullptr);
}

}  // namespace

// Without menus, a 1280 x 720 window leaves 1272 free pixels: the width is capped at 500, x is 4 +
// 636 - 250 = 390, the height is min(180, 175) = 175 and y is 545. The box is centred in the free
// span, so menus of unequal width shift it off the window's middle.
BoxRect TutorialBox_Place(int32_t windowWidth, int32_t windowHeight, const PageRect* timeMenu,
                          const PageRect* radialMenu) {
    // The time menu's reserve adds its page's two edges, as the menus are laid
    // out from the left edge of the window.
    const int32_t left =
        (timeMenu ? static_cast<int32_t>(timeMenu->left + timeMenu->right) : 0) + kGap;
    const int32_t right =
        (radialMenu ? static_cast<int32_t>(radialMenu->right - radialMenu->left) : 0) + kGap;
    // Menus that leave no room give a width of 0 instead of a negative one; SetText then keeps no
    // lines.
    const int32_t free = std::max(0, windowWidth - right - left);
    BoxRect rect;
    rect.width = std::min(free, kMaxWidth);
    rect.x = left + free / 2 - rect.width / 2;
    rect.height = std::max(0, std::min(static_cast<int32_t>(windowHeight * 0.25f), kMaxHeight));
    rect.y = windowHeight - rect.height;
    return rect;
}

// Makes the widgets once, at position 0 and hidden. Layout has to run before they are drawn or
// hit, and ShowButtons decides which of them appear.
TutorialBox::TutorialBox(TutorialScreen& owner) : slider_(true, false, &kSliderTint) {
    panel_ = std::make_unique<NinePanel>(0, 0, 0, 0);
    for (int32_t i = 0; i < NinePanel::kPieceCount; ++i) panel_->SetPiece(i, kPieces[i]);
    panel_->alpha = kPanelAlpha;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kButtons)); ++i) {
        const ButtonSpec& spec = kButtons[i];
        auto* button = new TextButton(0, 0, spec.width, spec.height, nullptr);
        if (spec.look) {
            button->SetTexture(spec.look);
            button->LoadHoverLook(spec.rollOver, nullptr);
        } else {
            // Agrees with showLookOn_ starting as false; ShowButtons swaps the textures on a
            // change of that flag, so the two must start in step.
            GiveLook(*button, kHideLook);
        }
        button->onPress = MakeCallback(&owner, &TutorialScreen::OnBoxButton, i);
        button->SetVisible(false);
        // A plain pointer for quick access by index; the panel owns the button once it is added as
        // a child.
        buttons_[i] = button;
        panel_->AddChild(button);
    }
    // The track has no position or height yet, as both depend on the box rectangle; Layout
    // supplies them.
    slider_.Setup(nullptr, 0, 0, kTrackWidth, 0, 0, 0, kTrackWidth, 0, true);
    textFont_ = Font_Load(kTextFont);
}

TutorialBox::~TutorialBox() {
    panel_.reset();  // and its buttons
    pageTurn_.reset();
    Font_Release(textFont_);
}

void TutorialBox::Layout(int32_t windowWidth, int32_t windowHeight) {
    const PageRect* timeMenu = nullptr;
    const PageRect* radial = nullptr;
    // The cast gives null both when the screen does not exist and when it is no MenuPage; either
    // way that side reserves just the gap.
    if (auto* page = dynamic_cast<MenuPage*>(GetScreenById(ScreenId::TimeMenu)))
        timeMenu = &page->pageRect;
    if (auto* page = dynamic_cast<MenuPage*>(GetScreenById(ScreenId::RadialMenu)))
        radial = &page->pageRect;
    rect_ = TutorialBox_Place(windowWidth, windowHeight, timeMenu, radial);
    panel_->x = rect_.x;
    panel_->y = rect_.y;
    panel_->width = rect_.width;
    panel_->height = rect_.height;
    // Must come before SetTrack, because TrackTop and TrackHeight read the positions of the up and
    // down buttons.
    PlaceButtons();
    slider_.SetTrack({static_cast<float>(rect_.x + rect_.width) - kTrackRightMargin, TrackTop(),
                      kTrackWidth, TrackHeight()});
    // The line breaks depend on the box width, so the unwrapped text is wrapped afresh. This also
    // returns the scroll position to the first line.
    if (!source_.empty()) SetText(source_);
}

void TutorialBox::PlaceButtons() {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kButtons)); ++i) {
        buttons_[i]->x = ButtonX(kButtons[i], rect_.width);
        buttons_[i]->y = ButtonY(kButtons[i], rect_.height);
    }
}

// The track starts where the up button ends: 10 + 30 = 40 pixels below the box's top.
float TutorialBox::TrackTop() const {
    const TextButton& up = *buttons_[TutorialScreen::kUpButton];
    return static_cast<float>(rect_.y + up.y + up.height);
}

// The track ends at the down button's top edge. In a 175-high box that is 175 - 72 = 103, which
// leaves 63 pixels; a box lower than 112 would give a negative height, hence the clamp to 0.
float TutorialBox::TrackHeight() const {
    const float bottom = static_cast<float>(rect_.y + buttons_[TutorialScreen::kDownButton]->y);
    return std::max(0.0f, bottom - TrackTop());
}

void TutorialBox::SetText(const std::u16string& text) {
    source_ = text;
    // Clears the scroll position along with the old line counts, so new text starts at its first
    // line.
    text_ = BoxTextLayout{};
    lineStarts_.clear();
    const int32_t width = rect_.width - kTextRightMargin;
    if (width > 0 && !text.empty()) {
        Font_Select(textFont_);
        Text_SetScale(1.0f);
        Text_Wrap(text_.wrapped, text.c_str(), width);
        const float height = Text_GetHeight(text_.wrapped.c_str(), &text_.lines);
        // An average over the wrapped lines; the scrolling and the count of visible lines treat
        // every line as this high.
        text_.lineHeight = text_.lines > 0 ? height / static_cast<float>(text_.lines) : 0.0f;
    }
    if (text_.lineHeight > 0.0f) {
        // Text may reach down to the top of the back button. A 175-high box has 175 - 40 - 12 =
        // 123 pixels, so 16-pixel lines fit 7 times; the cast drops a line that would fit only in
        // part.
        const float room = static_cast<float>(
            ButtonY(kButtons[TutorialScreen::kBackButton], rect_.height) - kTextTop);
        text_.visibleLines = std::max(0, static_cast<int32_t>(room / text_.lineHeight));
    } else {
        // Reached for empty text, a box too narrow or a font that measures nothing. With no lines
        // DrawText returns early and the thumb fills its track.
        text_.lines = 0;
        text_.wrapped.clear();
    }
    // Also the highest scroll position: 10 lines with 7 visible can scroll from 0 to 3.
    text_.hiddenLines = std::max(0, text_.lines - text_.visibleLines);
    // Line n runs from lineStarts_[n] up to lineStarts_[n + 1] - 1. For "ab\ncd" the entries are
    // 0, 3 and 6; the last one pretends a break follows the text, so the final line needs no
    // special case. DrawText indexes up to text_.lines, so that count has to agree with the breaks
    // found here.
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.wrapped.size(); ++i)
        if (text_.wrapped[i] == u'\n') lineStarts_.push_back(i + 1);
    lineStarts_.push_back(text_.wrapped.size() + 1);
    SetupScrollBar();
}

void TutorialBox::SetupScrollBar() {
    const float track = TrackHeight();
    // The thumb takes the share of the track that the visible lines take of the text: with 7 of 10
    // lines and a 63-pixel track, 44.1 pixels. When nothing is hidden it fills the track and has
    // no travel.
    const float thumb =
        text_.hiddenLines > 0 && text_.lines > 0
            ? track * static_cast<float>(text_.visibleLines) / static_cast<float>(text_.lines)
            : track;
    // The x is the one the slider already holds from Layout's SetTrack; only the vertical extent
    // is worked out again.
    slider_.SetRects({slider_.track.x, TrackTop(), kTrackWidth, thumb},
                     {slider_.track.x, TrackTop(), kTrackWidth, track});
    ApplyScroll();
}

void TutorialBox::ApplyScroll() {
    text_.drawOffset = -static_cast<float>(text_.scroll) * text_.lineHeight;
    // Spreads the thumb's free travel over the hidden lines: (63 - 44.1) / 3 = 6.3 pixels a line,
    // so the last position puts the thumb at the track's bottom. With no hidden lines the step is
    // 0, which avoids a division by zero.
    const float step = text_.hiddenLines > 0 ? (slider_.track.height - slider_.thumb.height) /
                                                   static_cast<float>(text_.hiddenLines)
                                             : 0.0f;
    slider_.SetThumbY(slider_.track.y + step * static_cast<float>(text_.scroll));
}

void TutorialBox::ScrollUp() {
    if (text_.scroll <= 0) return;
    --text_.scroll;
    ApplyScroll();
}

void TutorialBox::ScrollDown() {
    if (text_.scroll >= text_.hiddenLines) return;
    ++text_.scroll;
    ApplyScroll();
}

void TutorialBox::ScrollToFraction(float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    text_.scroll = static_cast<int32_t>(f * static_cast<float>(text_.hiddenLines));
    text_.drawOffset = -static_cast<float>(text_.scroll) * text_.lineHeight;
}

void TutorialBox::FollowThumb() {
    // Remembered from before the update so that the update which ends a drag still applies its
    // last position. Outside a drag the scroll position is left alone; otherwise the rounding down
    // could undo a step made with the arrow buttons.
    const bool wasDragging = slider_.dragging;
    slider_.Update();
    if (wasDragging || slider_.dragging) ScrollToFraction(slider_.GetFraction());
}

void TutorialBox::ShowButtons(bool next, bool back, bool hide, bool proceed, bool showLook) {
    buttons_[TutorialScreen::kNextButton]->visible = next;
    buttons_[TutorialScreen::kBackButton]->visible = back;
    buttons_[TutorialScreen::kHideButton]->visible = hide;
    buttons_[TutorialScreen::kProceedButton]->visible = proceed;
    buttons_[TutorialScreen::kNotProceedButton]->visible = proceed;
    buttons_[TutorialScreen::kCrossButton]->visible = true;
    buttons_[TutorialScreen::kUpButton]->visible = true;
    buttons_[TutorialScreen::kDownButton]->visible = true;
    // The textures are loaded again only when the look changes, as this runs on every drawn frame
    // and on mouse events.
    if (showLook != showLookOn_) {
        GiveLook(*buttons_[TutorialScreen::kHideButton], showLook ? kShowLook : kHideLook);
        showLookOn_ = showLook;
    }
}

// Has three outcomes: the full box, the collapsed strip, or nothing when neither flag is set.
void TutorialBox::Draw(bool shown, bool collapsed) {
    if (shown) {
        panel_->Draw(0.0f, 0.0f, 255);
        DrawText();
        slider_.Draw();
        return;
    }
    if (!collapsed) return;
    // Only a strip stays on the bottom edge; the show button keeps its place.
    TextButton& hide = *buttons_[TutorialScreen::kHideButton];
    // The children would be drawn along with the lowered frame, so they are hidden for that one
    // call and their flags put back afterwards.
    std::vector<uint8_t> shownBefore;
    for (Widget* child : panel_->children) {
        shownBefore.push_back(child->visible);
        child->visible = 0;
    }
    // Only the frame's top 5 pixels stay inside the window: for a box at y 545 and 175 high, the
    // panel is drawn at 715. The position is restored right after, since Layout is the one other
    // place that sets it.
    panel_->y = rect_.y + rect_.height - kCollapsedStrip;
    panel_->Draw(0.0f, 0.0f, 255);
    panel_->y = rect_.y;
    for (size_t i = 0; i < panel_->children.size(); ++i)
        panel_->children[i]->visible = shownBefore[i];
    hide.visible = 1;
    // Button positions are relative to the box, so drawing one without its panel needs the box's
    // corner as the offset.
    hide.Draw(static_cast<float>(rect_.x), static_cast<float>(rect_.y), 255);
}

// Prints the visible lines as one slice of the wrapped text. With 10 lines, 7 visible and a scroll
// of 3, first is 3 and last is 10, the closing entry of lineStarts_, so the slice ends at the end
// of the text.
void TutorialBox::DrawText() {
    if (text_.lines <= 0 || text_.visibleLines <= 0) return;
    const size_t first = static_cast<size_t>(std::min(text_.scroll, text_.lines - 1));
    const size_t last =
        static_cast<size_t>(std::min(text_.scroll + text_.visibleLines, text_.lines));
    const size_t begin = lineStarts_[first];
    const size_t end = lineStarts_[last] - 1;  // the break before the next line
    Font_Select(textFont_);
    Text_SetScale(1.0f);
    // Keeps the returned alignment to put it back after printing, so text drawn later by others is
    // not affected.
    const int align = Text_SetAlign(0);
    Text_SetColour(255, 255, 255, 255);
    Text_PrintN(static_cast<float>(rect_.x + kTextLeft), static_cast<float>(rect_.y + kTextTop),
                text_.wrapped.c_str() + begin, static_cast<int>(end - begin));
    Text_SetAlign(align);
}

bool TutorialBox::HandleMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y) {
    return panel_->HandleMouse(dx, dy, wheel, pressed, released, x, y);
}

// The pointer is in window pixels and is first made relative to the box. The edges themselves do
// not count: a button at 210 and 78 wide is hit from 211 to 287.
bool TutorialBox::OverShowButton(int x, int y) const {
    const TextButton& hide = *buttons_[TutorialScreen::kHideButton];
    const int bx = x - rect_.x;
    const int by = y - rect_.y;
    return hide.x < bx && bx < hide.x + hide.width && hide.y < by && by < hide.y + hide.height;
}

// Copies the frame buffer through an image into a texture surface that can be drawn as a quad. Any
// failure returns before the members are touched, so an earlier picture and its timer carry on;
// the image is freed on either outcome of the copy.
void TutorialBox::StartPageTurn() {
    const MainFramework* app = GetApplication();
    VideoSubsystem* video = app ? app->video : nullptr;
    RwSurface* frame = video ? video->GetFrameRaster() : nullptr;
    RwBitmap* image = frame ? CopyRasterToNewImage(frame) : nullptr;
    if (!image) return;
    RwSurface* picture = RwSurface_Create(image->width, image->height, 32,
                                          uint32_t(RW_SURFACE_TEXTURE) | RW_FORMAT_8888);
    if (picture && !CopyImageToRaster(picture, image)) {
        RwSurface_Destroy(picture);
        picture = nullptr;
    }
    RwBitmap_Destroy(image);
    if (!picture) return;
    pageTurn_.reset(picture);
    // The smallest positive normal float: PageTurning is true at once, while no measurable time
    // has passed. Zero would mean that no turn is running.
    pageTurnTimer_ = std::numeric_limits<float>::min();
}

// The limit itself still counts as running: with steps of 0.25 the fourth update reaches 1.0 and
// goes on, and the fifth ends the turn and frees the picture.
void TutorialBox::AdvancePageTurn(float dt) {
    if (pageTurnTimer_ <= 0.0f) return;
    pageTurnTimer_ += dt;
    if (pageTurnTimer_ <= 1.0f) return;
    pageTurnTimer_ = 0.0f;
    pageTurn_.reset();
}

void TutorialBox::DrawPageTurn(int32_t windowWidth, int32_t windowHeight) {
    if (pageTurnTimer_ <= 0.0f || !pageTurn_) return;
    const float a = std::clamp(1.0f - pageTurnTimer_, 0.0f, 1.0f);
    // The sine makes the fold start slowly and speed up: halfway through, a is 0.5 and s about
    // 0.71, so a 1280-wide window is still covered for some 905 pixels. The same s cuts the
    // texture's right edge, so the picture is uncovered from the right and not squeezed.
    const float s = std::sin(a * kPi / 2.0f);
    DrawBlendedQuad(0.0f, 0.0f, static_cast<float>(windowWidth) * s,
                    static_cast<float>(windowHeight), pageTurn_.get(), 255, RW_FILTER_LINEAR, 0.0f,
                    0.0f, s, 1.0f, RW_BLEND_SRC_ALPHA, RW_BLEND_INV_SRC_ALPHA);
}

// The screen's share of the box: the frame's slots and what the buttons do.

bool TutorialScreen::OnResize(int width, int height) {
    if (box_) box_->Layout(width, height);
    return true;
}

void TutorialScreen::SetText(const std::u16string& text) {
    text_ = text;
    if (box_) box_->SetText(text);
}

// Sets the two flags opposite to OnHide. With both false the box is neither drawn nor offered as a
// strip.
void TutorialScreen::ShowBox() {
    boxShown_ = true;
    collapsed_ = false;
    UpdateHideButton();
}

// True when the element after the cursor is an "action" and another element follows it; a missing
// cursor or an action at the very end gives false.
bool TutorialScreen::HideOffered() const {
    const XmlNode* awaited = cursor_ ? cursor_->GetNextSibling() : nullptr;
    return awaited && awaited->GetName() == "action" && awaited->GetNextSibling();
}

void TutorialScreen::OnHide() {
    // Asked again at the press, so a press does nothing once the script has no action to wait for.
    if (!HideOffered()) return;
    boxShown_ = false;
    collapsed_ = true;
}

void TutorialScreen::StartPageTurn() {
    if (box_) box_->StartPageTurn();
}

bool TutorialScreen::PageTurning() const { return box_ && box_->PageTurning(); }

// The index is the one bound to the button in TutorialBox's constructor. The collapsed box's show
// button does not come this way: OnMouse calls ShowBox for it directly.
void TutorialScreen::OnBoxButton(int32_t button) {
    switch (button) {
        case kNextButton:
            Next();
            break;
        case kBackButton:
            Back();
            break;
        case kCrossButton:
            OnCross();
            break;
        case kHideButton:
            OnHide();
            break;
        case kUpButton:
            ScrollUp();
            break;
        case kDownButton:
            ScrollDown();
            break;
        case kProceedButton:
            OnProceed();
            break;
        case kNotProceedButton:
            OnNotProceed();
            break;
        default:
            break;
    }
}

void TutorialScreen::ScrollUp() {
    if (box_) box_->ScrollUp();
}

void TutorialScreen::ScrollDown() {
    if (box_) box_->ScrollDown();
}

void TutorialScreen::OnProceed() { buttons_ = BoxButtons{}; }

void TutorialScreen::OnNotProceed() { buttons_ = BoxButtons{}; }

// The frame's slots: the box, the host and the help list together.

bool TutorialScreen::Update(float dt) {
    // The box stands for the whole set: helpList_ and host_ are used below without checks of their
    // own, so they must exist as long as box_ does.
    if (!box_) return true;
    helpList_->OfferIcon(!IsTutorialGame() || !running_);
    UpdateQuitQuestion();
    // AdvanceHostForPanel tests HostAnimated too and steps back when this call does the work, so
    // the animation is not advanced twice in a frame.
    if (HostAnimated()) host_->Update(dt);
    helpList_->Fade(dt);
    box_->AdvancePageTurn(dt);
    box_->FollowThumb();
    return true;
}

bool TutorialScreen::Render() {
    if (!box_) return true;
    // The host draws through a camera of its own, after this one's update.
    if (camera_ && RwCamera_BeginUpdate(camera_)) {
        if (!TopModeIsCountryMap()) {
            helpList_->DrawIcon();
            helpList_->Draw();
        }
        box_->ShowButtons(buttons_.next, buttons_.back, buttons_.hide, buttons_.proceed,
                          collapsed_);
        box_->Draw(boxShown_, collapsed_);
        // Drawn after the box and the help list, so that the old frame covers both while it folds
        // away.
        box_->DrawPageTurn(Ui_ScreenWidth(), Ui_ScreenHeight());
        RwCamera_EndUpdate(camera_);
    }
    if (boxShown_) {
        const BoxRect& rect = box_->Rect();
        // The portrait hangs on the box's corner, so it moves with every new layout.
        host_->RenderInto(host_->Portrait(), {rect.x - kPortraitLeft, rect.y - kPortraitUp,
                                              kPortraitSize, kPortraitSize});
    }
    return true;
}

// True means the event is used up and goes no further. The help list is asked only while the box
// is not shown, and nothing here is hit while the cursor is invisible.
bool TutorialScreen::OnMouse(MouseDevice*, int dx, int dy, int wheel, int pressed, int released) {
    if (!box_ || IsPdaDragging()) return false;
    const int x = Ui_PointerX();
    const int y = Ui_PointerY();
    const MainFramework* app = GetApplication();
    if (app && app->cursorVisible) {
        if (!TopModeIsCountryMap() && !boxShown_) {
            if (helpList_->HandleIconMouse(dx, dy, wheel, pressed, released, x, y)) return true;
            if (helpList_->HandleMouse(dx, dy, wheel, pressed, released, x, y)) return true;
        }
        if (boxShown_) {
            // Brings the visible buttons up to date before the hit test, as the flags may have
            // changed since the last frame was drawn.
            box_->ShowButtons(buttons_.next, buttons_.back, buttons_.hide, buttons_.proceed, false);
            if (box_->HandleMouse(dx, dy, wheel, pressed, released, x, y)) return true;
        } else if (collapsed_ && box_->OverShowButton(x, y)) {
            // Opens the box on a press, but other mouse events over the show button are used up as
            // well.
            if (pressed == 1) ShowBox();
            return true;
        }
    }
    // Only a Next the player can see makes them read on: a box folded away
    // (a step's "hide") leaves the screens below the mouse.
    return running_ && !mouseAllowed_ && boxShown_ && buttons_.next;
}

bool TutorialScreen::TopModeIsCountryMap() const {
    const MainFramework* app = GetApplication();
    return app && app->screens && app->screens->GetMode() == ScreenId::CountryMap;
}
