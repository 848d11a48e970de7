/*
 * Shows the clock, day, cash and shop reputation over the city and passes speed button presses on
 * to the session. Init loads the pictures, font and weekday names before the page's animation,
 * whose labels lead to the button methods through RegisterHandlers. Amounts of money come in
 * through the hooks filled in at the end and become pop-ups, which Update ages and Render draws.
 * Render reads the session and the company afresh each frame and copes with either being absent.
 */
#include "game/screens/time_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/angles.h"
#include "engine/core/float_convert.h"
#include "engine/core/im3d.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "engine/world/random.h"
#include "framework/app/game_hooks.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/inches.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_view.h"
#include "game/model/cheat_flags.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"

namespace {

constexpr char kDialName[] = "Menus/TimeMenu/tx8_time_timeOfDay.png";
constexpr char kReputationBackgroundName[] = "Menus/TimeMenu/tx1_repBackground.png";
constexpr char kReputationLowName[] = "Misc/Textures/rep_low.png";
constexpr char kTimeMenuFontName[] = "Misc/Textures/tx8_font_tahoma9-1";
constexpr char kSpeedSound[] = "MenuSounds/SelectedBeep";
constexpr char kRollOverSound[] = "MenuSounds/RollOver1";
constexpr int kMoneySounds = 5;
constexpr float kSoundNear = Inches(10);
constexpr float kSoundFar = Inches(100);

// The bar and the cash, from the window's bottom-left corner and the page.
constexpr float kBarX = 118.0f;
constexpr float kBarUp = 65.0f;
constexpr float kBarHeight = 22.0f;
constexpr uint8_t kBarAlpha = 128;
constexpr uint8_t kBarLeft[4] = {255, 0, 0, 255};
constexpr uint8_t kBarRight[4] = {0, 255, 0, 255};
constexpr float kCashX = 190.0f;
constexpr float kCashY = 113.0f;
constexpr float kPopupY = 85.0f;
constexpr float kDayRightMargin = 5.0f;

// The dial: hands from a pivot just outside the window's corner.
constexpr float kHandReach = 81.0f;
constexpr float kPivot = -8.0f;
constexpr float kDialSpan = 60.0f;
constexpr float kLitSpan = 30.0f;
constexpr float kHandWidth = 2.5f;
constexpr float kShadowStep = 18.0f;
constexpr int kShadowRims = 6;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kClearBlack = 0x00000000u;
constexpr uint32_t kOpaqueGreen = 0xFF00FF00u;
constexpr uint32_t kClearGreen = 0x0000FF00u;

// A point of the dial in that direction (0 straight down, positive to the
// right).
RwDxIm2DVertex Rim(float degrees, uint32_t colour) {
    // The reach is measured from the window's corner, not from the pivot: 0 degrees gives (0, 81)
    // and 90 degrees gives (81, 0), as y grows downwards.
    const float a = degrees * kDegreesToRadians;
    return NearScreenVertex(kHandReach * std::sin(a), kHandReach * std::cos(a), colour, 0.0f, 0.0f);
}

RwDxIm2DVertex Pivot(uint32_t colour) {
    return NearScreenVertex(kPivot, kPivot, colour, 0.0f, 0.0f);
}

// Darkness fading outward over the span from the first angle.
void ShadowFan(ImmediateLayer2D& layer, float from) {
    RwDxIm2DVertex* v = layer.AllocVertices(RW_PRIM_TRIANGLE_FAN, 1 + kShadowRims);
    if (!v) return;
    v[0] = Pivot(kOpaqueBlack);
    for (int i = 0; i < kShadowRims; ++i)
        v[1 + i] = Rim(from + kShadowStep * float(i), kClearBlack);
}

// A thin green wedge between two rim angles, with the window's corner as the last fan point. It is
// opaque at the pivot and fades to nothing outwards.
void Hand(ImmediateLayer2D& layer, float first, float second) {
    RwDxIm2DVertex* v = layer.AllocVertices(RW_PRIM_TRIANGLE_FAN, 4);
    if (!v) return;
    v[0] = Pivot(kOpaqueGreen);
    v[1] = Rim(first, kClearGreen);
    v[2] = Rim(second, kClearGreen);
    v[3] = NearScreenVertex(0.0f, 0.0f, kClearGreen, 0.0f, 0.0f);
}

uint8_t Channel(float value) { return static_cast<uint8_t>(std::lround(value * 255.0f)); }

// The text's left edge when centred on x.
float CentredX(float x, const char16_t* text) { return x - Text_GetWidth(text) / 2.0f; }

bool MiniGameRunning() { return GetGameServices().shopMiniGameMarker() != 0; }

bool TutorialRunning() {
    const GameHooks& hooks = GetGameHooks();
    return hooks.tutorialRunning && hooks.tutorialRunning();
}

}  // namespace

TimeMenu::TimeMenu() { anchorMode = AnchorMode::BottomLeft; }

TimeMenu::~TimeMenu() {
    TimeMenu::Cleanup();
    popups_.Clear();
}

bool TimeMenu::Init() {
    if (!MenuPage::Init()) return false;
    ReleaseTextures();
    dial_.reset(RwSurface_ReadBitmapFile(kDialName));
    reputationBackground_.reset(RwSurface_ReadBitmapFile(kReputationBackgroundName));
    reputationLow_.reset(RwSurface_ReadBitmapFile(kReputationLowName));
    showTimeIcons = true;
    // Drops the font of an earlier Init before its handle is overwritten; otherwise nothing could
    // release it any more.
    Font_Release(font_);
    font_ = Font_Load(kTimeMenuFontName);
    // The names sit under seven consecutive text keys. They are read once here, so a later change
    // of the texts shows only after the next Init.
    for (int i = 0; i < 7; ++i) weekdayNames_[size_t(i)] = Unicode::GetText(kFirstWeekdayText + i);
    return LoadAnimation(kAnimation, true);
}

void TimeMenu::ReleaseTextures() {
    dial_.reset();
    reputationBackground_.reset();
    reputationLow_.reset();
}

bool TimeMenu::Cleanup() {
    Font_Release(font_);
    ReleaseTextures();
    return MenuPage::Cleanup();
}

void TimeMenu::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("x1", &TimeMenu::OnNormalSpeed);
    BindLabel("x10", &TimeMenu::OnFastSpeed);
    BindLabel("x100", &TimeMenu::OnFastestSpeed);
    BindLabel("rollover", &TimeMenu::OnRollOver);
    BindLabel("TIncrease Game Speed by 10", &TimeMenu::OnRollOver);
    BindLabel("TIncrease Game Speed by 100", &TimeMenu::OnRollOver);
    BindLabel("TReturn to Normal Game Speed", &TimeMenu::OnRollOver);
}

void TimeMenu::OnNormalSpeed(Rt2dMessage*) { SetSpeedFromButton(0); }
void TimeMenu::OnFastSpeed(Rt2dMessage*) { SetSpeedFromButton(1); }
// The tooltip says 100; the setting is the factor 20.
void TimeMenu::OnFastestSpeed(Rt2dMessage*) { SetSpeedFromButton(2); }

void TimeMenu::OnRollOver(Rt2dMessage*) {
    const MainFramework* app = GetApplication();
    if (app && app->cursorVisible) Ui_PlaySound(kRollOverSound);
}

void TimeMenu::SetSpeedFromButton(int setting) {
    // The fade comes before the tutorial check, so a press during a tutorial still fades the
    // context menu but makes no beep and leaves the speed as it was.
    GetGameServices().contextMenuFadeOut();
    if (TutorialRunning()) return;
    Ui_PlaySound(kSpeedSound);
    if (GameSession* session = GetGame().session.get()) session->SetSpeed(setting);
}

void TimeMenu::AddMoneyPopup(int32_t cents, const RwVec3* position) {
    // The pop-up is added before the checks, so an amount that comes while the panel is hidden or
    // a mini-game runs still floats; only the sound is dropped.
    popups_.Add(cents, (GetGame().cheatFlags & kCheatDoubleCash) != 0);
    if (!visible || MiniGameRunning() || !gSoundInterface) return;
    char name[32];
    std::snprintf(name, sizeof name, "money noises/money%d",
                  1 + static_cast<int>(RpRandGen_Next() % kMoneySounds));
    if (position) {
        const float at[3] = {position->x, position->y, position->z};
        gSoundInterface->PlayWith(name, at, kSoundNear, kSoundFar);
    } else {
        gSoundInterface->PlayOnce(name);
    }
}

bool TimeMenu::Update(float dt) {
    if (!MenuPage::Update(dt)) return false;
    popups_.Age(dt);
    return true;
}

int32_t TimeMenu::BarWidth(float averageReputation, float cap) {
    // A missing company gives a cap of 0, which must not reach the division; the bar is then
    // empty.
    if (cap <= 0.0f) return 0;
    // An average of 50 under a cap of 100 gives 0.5 x 149 = 74.5, cut to 74. The clamp holds an
    // average above the cap at 149 and a negative one at 0.
    const float width = averageReputation / cap * float(kBarWidth);
    return std::clamp(static_cast<int32_t>(width), 0, kBarWidth);
}

uint8_t TimeMenu::CashPulse(float totalTime) {
    // The cosine swings the level between 0 and 256, and the clamp brings 256 down to 255. At 0
    // seconds the text is white, at about 0.31 seconds pure red, and the pulse repeats roughly
    // every 0.63 seconds.
    const float level = (1.0f + std::cos(10.0f * totalTime)) * 128.0f;
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(level), 0, 255));
}

// Takes seconds since midnight; 28800 is the eight hours from 09:00 to 17:00. At 13:00, 46800, the
// result is 14400 / 28800 x 60 = 30 degrees. Times outside those hours are not clamped and swing
// the hand past the ends.
float TimeMenu::HandAngle(float timeOfDay) { return (timeOfDay - 32400.0f) / 28800.0f * kDialSpan; }

const std::u16string& TimeMenu::WeekdayName(int32_t weekday) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::u16string none;
    return weekday >= 0 && weekday < 7 ? weekdayNames_[size_t(weekday)] : none;
}

bool TimeMenu::Render() {
    if (ContactsBookPageOpen()) return true;
    const float width = float(Ui_ScreenWidth());
    const float height = float(Ui_ScreenHeight());
    // The bar gets its own camera pass before the page is drawn, so that the animation covers it;
    // the texts and the dial follow in another pass to lie on top.
    CameraPass(camera, [&] { RenderReputationBar(height); });
    if (!MenuPage::Render()) return false;
    CameraPass(camera, [&] {
        RenderTexts(width);
        RenderDial();
    });
    return true;
}

void TimeMenu::RenderReputationBar(float height) {
    const Company* company = GetGame().company.get();
    const float cap = company ? company->GetReputationCap() : 0.0f;
    const int32_t filled = BarWidth(GetAverageShopReputation(), cap);
    const int32_t top = static_cast<int32_t>(height - kBarUp);
    // The gradient runs over the filled part only, so even a short bar ends in green; the
    // half-transparent picture over it keeps the full width.
    DrawGradientRect({int32_t(kBarX), top, filled, int32_t(kBarHeight)}, kBarLeft, kBarRight, -1,
                     -1);
    if (reputationBackground_)
        DrawBlendedQuad(kBarX, height - kBarUp, float(kBarWidth), kBarHeight,
                        reputationBackground_.get(), kBarAlpha, RW_FILTER_LINEAR, 0.0f, 0.0f, 1.0f,
                        1.0f, 5, 6);
}

void TimeMenu::RenderTexts(float width) {
    // Font, depth and alignment are shared text state, so the old values are kept here and put
    // back at the end; an early return in between would leave them changed for whatever prints
    // next.
    const int previousFont = Font_Select(font_);
    const float previousDepth = Text_GetDepth();
    const int previousAlign = Text_SetAlign(0);
    Text_SetScale(1.0f);
    Text_SetDepth(0.0f);

    const GameSession* session = GetGame().session.get();
    if (session) {
        const std::u16string day =
            Unicode::GetText(kDayText, session->GetDay() + 1, WeekdayName(session->GetDayOfWeek()));
        Text_SetColour(255, 255, 255, 255);
        Text_PrintN(width - Text_GetWidth(day.c_str()) - kDayRightMargin,
                    Text_GetHeight(day.c_str(), nullptr), day.c_str(), int(day.size()));
    }

    const Company* company = GetGame().company.get();
    const int32_t cash = company ? company->GetCash() : 0;
    const std::u16string money = Unicode::GetText(kMoneyText, double(cash) * 0.01);
    if (cash < kLowCash) {
        const MainFramework* app = GetApplication();
        const uint8_t pulse = CashPulse(app ? app->totalTime : 0.0f);
        Text_SetColour(255, pulse, pulse, 255);
    } else {
        Text_SetColour(255, 255, 255, 255);
    }
    Text_PrintN(CentredX(pageRect.left + kCashX, money.c_str()),
                pageRect.top + kCashY - Text_GetHeight(money.c_str(), nullptr) / 2.0f,
                money.c_str(), int(money.size()));

    // A pop-up starts 85 below the page's top, above the cash at 113, and climbs as its rise
    // grows: a rise of 20 puts it at 65.
    for (const MoneyPopup& popup : popups_.Items()) {
        Text_SetColour(Channel(popup.red), Channel(popup.green), Channel(popup.blue),
                       Channel(popup.alpha));
        Text_PrintN(CentredX(pageRect.left + kCashX, popup.text.c_str()),
                    pageRect.top + kPopupY - popup.rise, popup.text.c_str(),
                    int(popup.text.size()));
    }

    Text_SetAlign(previousAlign);
    Text_SetDepth(previousDepth);
    Font_Select(previousFont);
}

void TimeMenu::RenderDial() {
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return;
    if (dial_)
        DrawBlendedQuad(0.0f, 0.0f, float(dial_->width), float(dial_->height), dial_.get(), 255,
                        RW_FILTER_LINEAR, 0.0f, 0.0f, 1.0f, 1.0f, 5, 6);
    const GameSession* session = GetGame().session.get();
    const float theta = HandAngle(session ? session->GetTimeOfDay() : 32400.0f);
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    // The second hand gets its angles in falling order, so its winding is opposite to the first
    // one's and culling would drop one of the two.
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    // The four pieces frame a lit window of 30 degrees, four hours on this scale: shadow from
    // theta - 90 to theta, a hand at each inner edge, and shadow from theta + 30 to theta + 120.
    // At 09:00 the window runs from 0 to 30.
    ShadowFan(*layer, theta - 90.0f);
    Hand(*layer, theta, theta + kHandWidth);
    ShadowFan(*layer, theta + kLitSpan);
    Hand(*layer, theta + kLitSpan, theta + kLitSpan - kHandWidth);
}

TimeMenu* FindTimeMenu() { return dynamic_cast<TimeMenu*>(GetScreenById(ScreenId::TimeMenu)); }

void TimeMenu_FillGameServices(GameServices& services) {
    // The menu is looked up at each call, so the hooks can be set before the screen exists and do
    // nothing while there is none.
    services.timeMenuAddMoneyPopup = [](int amount, const RwVec3* position) {
        if (TimeMenu* menu = FindTimeMenu()) menu->AddMoneyPopup(amount, position);
    };
    services.timeMenuClearMoneyPopups = [] {
        if (TimeMenu* menu = FindTimeMenu()) menu->ClearMoneyPopups();
    };
}
