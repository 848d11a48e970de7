/*
 * Lets the player split an advertising budget over six channels by dragging knobs, lock channels
 * and step the budget up or down. OnMouse starts and follows a drag or a budget press, while
 * Update drops a drag that strays too far and repeats the step for a held button. MoveKnob turns
 * pixels into shares, and Balance takes back what passes 1 in total. Shares, locks and budget live
 * in the company; knobs_ mirrors the shares and is refreshed by PlaceKnobs. The sites receive
 * their amounts when a handler that leaves the page calls ApplyBudget.
 */
#include "game/screens/organiser/advertising_page.h"

#include <cmath>
#include <iterator>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/layer_2d.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/scene/immediate_layer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/wholesale_page.h"

namespace {

constexpr const char* kAdvertAnimation = "Menus/PDA/Advertising/Advertising.anm";
constexpr const char* kLampName = "Menus/PDA/Advertising/accounts-marketing_lockon";
constexpr const char* kKnobName = "Menus/PDA/Advertising/marketing-btn";

// Channels 0 to 2 sit in the left column, 3 to 5 in the right.
constexpr float kKnobY[AdvertisingPage::kChannels] = {279, 350, 420, 274, 346, 420};
constexpr float kLampY[AdvertisingPage::kChannels] = {277, 347, 418, 277, 347, 418};
// One height per row, shared by both columns: channel 4 uses entry 4 % 3 = 1.
constexpr float kShareTextY[3] = {287, 360, 430};
constexpr float kSiteNameX[2] = {100, 430};
constexpr float kSiteNameY[AdvertisingPage::kChannels] = {258, 329, 399, 253, 328, 401};
constexpr float kKnobWidth = 35.0f, kKnobHeight = 37.0f;
constexpr float kLampWidth = 18.0f, kLampHeight = 28.0f;
// A knob is grabbed within this reach of its middle.
constexpr float kGrabReach = 17.0f;
// The middle as seen from the knob's top-left corner, about half of its 35 x 37 size.
constexpr float kGrabCentreX = 17.0f, kGrabCentreY = 18.0f;

// A button's horizontal reach relative to the page's origin, both edges included; direction is -1
// to lower the budget and 1 to raise it.
struct BudgetButton {
    float left, right;
    int direction;
};
constexpr BudgetButton kBudgetButtons[] = {{362, 412, -1}, {590, 640, 1}};
constexpr float kBudgetTop = 208.0f, kBudgetBottom = 245.0f;
constexpr int kShiftStep = 10;

constexpr FocusButton kAdvertFocusButtons[] = {
    {"accountsAccounts-btn", 3, true, "accounts"},
    {"accountsLoans-btn", 3, true, "loans"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

bool Left(int channel) { return channel < 3; }
// Where the knob's left edge stands at a share of 0.
float TrackStart(int channel) { return Left(channel) ? 88.0f : 423.0f; }
float LampX(int channel) { return Left(channel) ? 363.0f : 690.0f; }

// Whether a channel can hand over some of its share: it is not the one being moved, not at 0 and
// not locked. The company's "on" flag is what this page uses as the lock. Passing -1 as moved
// excludes no channel.
bool Gives(const Company& company, int channel, int moved) {
    return channel != moved && company.GetAdvertLevel(channel) != 0.0f &&
           !company.IsAdvertOn(channel);
}

// Shares over 1 together are taken back equally from the unlocked non-zero
// channels; one that reaches 0 stops there and the others give the rest.
void Balance(Company& company) {
    // With unlocked shares of 0.7, 0.5 and 0.02 the overflow is 0.22 and each part about 0.073.
    // The third channel can give only its 0.02, so about 0.053 is left over; the second round
    // takes half of that from each of the other two, which end at 0.6 and 0.4.
    float sum = 0.0f;
    for (int c = 0; c < AdvertisingPage::kChannels; ++c) sum += company.GetAdvertLevel(c);
    float overflow = sum - 1.0f;
    // Each round either clears the overflow or empties a channel.
    for (int round = 0; round < AdvertisingPage::kChannels && overflow > 0.0f; ++round) {
        int takers = 0;
        for (int c = 0; c < AdvertisingPage::kChannels; ++c)
            if (Gives(company, c, -1)) ++takers;
        // With every non-zero channel locked nobody can give, and the shares stay as they are.
        if (takers == 0) return;
        // Fixed for the whole round, although overflow shrinks inside the loop, so that the
        // channels are asked for equal parts.
        const float part = overflow / float(takers);
        for (int c = 0; c < AdvertisingPage::kChannels; ++c) {
            if (!Gives(company, c, -1)) continue;
            const float share = company.GetAdvertLevel(c);
            // The smaller of the two, so that no share drops below 0.
            const float taken = share < part ? share : part;
            company.SetAdvertLevel(c, share - taken);
            overflow -= taken;
        }
    }
}

}  // namespace

AdvertisingPage::AdvertisingPage() {
    SetFocusButtons(kAdvertFocusButtons, static_cast<int>(std::size(kAdvertFocusButtons)));
}

AdvertisingPage::~AdvertisingPage() { AdvertisingPage::Cleanup(); }

int AdvertisingPage::GetID() { return PdaPageId::Advertising; }

// A share of 0.5 puts the knob half a track length from its start; MoveKnob divides by the same
// length to get back to shares.
float AdvertisingPage::KnobX(int channel, float share) {
    return TrackStart(channel) + share * kTrackLength;
}

void AdvertisingPage::ReleaseTextures() {
    lampTexture_.reset();
    knobTexture_.reset();
}

bool AdvertisingPage::Cleanup() {
    ReleaseTextures();
    return MenuPage::Cleanup();
}

bool AdvertisingPage::OnActivate(bool activating) {
    if (activating) {
        if (!player) {
            // Returns before the knobs are placed or the base class is activated.
            if (!LoadAnimation(kAdvertAnimation, false)) return false;
            ReleaseTextures();
            lampTexture_.reset(RwTex_Read(kLampName, nullptr));
            knobTexture_.reset(RwTex_Read(kKnobName, nullptr));
        }
        // The shares live in the company and may have changed since the last visit, so the knobs
        // are set from them at each activation.
        PlaceKnobs();
        dragged_ = -1;
    }
    return PdaPage::OnActivate(activating);
}

void AdvertisingPage::PlaceKnobs() {
    const Company* company = TheCompany();
    // Without a company the knobs stand at the start of their tracks.
    for (int c = 0; c < kChannels; ++c)
        knobs_[size_t(c)] = {KnobX(c, company ? company->GetAdvertLevel(c) : 0.0f), kKnobY[c]};
}

void AdvertisingPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("back", &AdvertisingPage::Back);
    BindLabel("main", &AdvertisingPage::Main);
    BindLabel("exit", &AdvertisingPage::Exit);
    BindLabel("loans", &AdvertisingPage::Loans);
    BindLabel("accounts", &AdvertisingPage::Accounts);
    // The labels count from 1 and the channels from 0.
    BindLabel("dl1", &AdvertisingPage::ToggleLock<0>);
    BindLabel("dl2", &AdvertisingPage::ToggleLock<1>);
    BindLabel("dl3", &AdvertisingPage::ToggleLock<2>);
    BindLabel("dl4", &AdvertisingPage::ToggleLock<3>);
    BindLabel("dl5", &AdvertisingPage::ToggleLock<4>);
    BindLabel("dl6", &AdvertisingPage::ToggleLock<5>);
    // These labels do nothing but play the roll-over sound.
    for (const char* tip : {"rollover", "TLoans Page", "TAdvertising Page", "TAccounts Page",
                            "TExit the PDA", "TPrevious Page", "TDecrease your budget",
                            "TIncrease your budget", "TReturn to Main Page"})
        BindLabel(tip, &AdvertisingPage::RollOverSound);
}

void AdvertisingPage::Back(Rt2dMessage*) {
    // Dragging changes only the shares, so each of the five handlers that leave the page hands the
    // money to the sites before it goes.
    ApplyBudget();
    PdaGoBack(PdaPageId::Advertising);
}

void AdvertisingPage::Main(Rt2dMessage*) {
    ApplyBudget();
    PdaGoToPage(PdaPageId::Main, true);
}

void AdvertisingPage::Exit(Rt2dMessage*) {
    ApplyBudget();
    PdaExit();
}

void AdvertisingPage::Loans(Rt2dMessage*) {
    ApplyBudget();
    PdaGoToPage(PdaPageId::Loans, true);
}

void AdvertisingPage::Accounts(Rt2dMessage*) {
    ApplyBudget();
    PdaGoToPage(PdaPageId::Accounts, true);
}

// The channel is a template argument because a bound handler receives only the message, which is
// not read here.
template <int Channel>
void AdvertisingPage::ToggleLock(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (Company* company = TheCompany())
        company->SetAdvertOn(Channel, !company->IsAdvertOn(Channel));
}

void AdvertisingPage::ApplyBudget() {
    Company* company = TheCompany();
    if (!company || !company->GetCity()) return;
    const auto& sites = company->GetCity()->GetSites();
    for (size_t i = 0; i < sites.size(); ++i) {
        // Sites past the channels have no share to spend.
        const float share = i < size_t(kChannels) ? company->GetAdvertLevel(int(i)) : 0.0f;
        // Site i is paid from channel i. The fraction is cut off: a share of 0.25 of a budget of
        // 1001 gives 250, so the sites together may get slightly less than the budget.
        sites[i]->SetAdvertValue(static_cast<int32_t>(share * float(company->GetAdvertBudget())));
    }
}

void AdvertisingPage::MoveKnob(int channel, float dx) {
    Company* company = TheCompany();
    // A locked channel keeps its share, even though GrabKnob still catches its knob.
    if (!company || channel < 0 || channel >= kChannels || company->IsAdvertOn(channel)) return;
    const float start = TrackStart(channel);
    const float x = knobs_[size_t(channel)].x;
    // Beyond the left end the share becomes exactly 0. Lowering a share cannot push the total over
    // 1, so the balancing is skipped.
    if (x + dx < start) {
        company->SetAdvertLevel(channel, 0.0f);
        knobs_[size_t(channel)].x = start;
        return;
    }
    // A move past the right end is cut to what is left of the track; for a knob already there that
    // is 0 and the next line stops.
    if (x + dx > start + kTrackLength) dx = start + kTrackLength - x;
    if (dx == 0.0f) return;
    float total = 0.0f;
    int giving = 0;
    for (int c = 0; c < kChannels; ++c) {
        total += company->GetAdvertLevel(c);
        if (Gives(*company, c, channel)) ++giving;
    }
    // With everything handed out, a raise has to be paid for by the other channels first; a raise
    // from a lower total is settled by Balance afterwards.
    if (total >= 1.0f && dx > 0.0f) {
        if (giving == 0) return;
        // The move as a share, split equally. A move worth 0.3 with two givers asks 0.15 of each;
        // if they hold 0.25 and 0.1, the second is emptied and 0.05 goes into excess.
        const float part = dx / float(giving) / kTrackLength;
        float excess = 0.0f;
        for (int c = 0; c < kChannels; ++c) {
            if (!Gives(*company, c, channel)) continue;
            const float share = company->GetAdvertLevel(c);
            if (share < part) {
                excess += part - share;
                company->SetAdvertLevel(c, 0.0f);
            } else {
                company->SetAdvertLevel(c, share - part);
            }
        }
        // Shortens the move by what the givers could not pay, in that example to a share of 0.25,
        // so the total stays as it was.
        dx -= excess * kTrackLength;
    }
    company->SetAdvertLevel(channel, company->GetAdvertLevel(channel) + dx / kTrackLength);
    // Needed when the total was below 1 before the move: 0.5 and 0.45 with the first raised by 0.1
    // make 1.05, and both give back 0.025. The moved channel gives too, so its knob may end a
    // little behind the mouse.
    Balance(*company);
    // Other channels may have given some of their share, so all the knobs are placed again.
    PlaceKnobs();
}

// True when the point is on a budget button that could act; OnMouse then keeps the event from the
// base class.
bool AdvertisingPage::StepBudgetAt(int x, int y) {
    Company* company = TheCompany();
    const float fx = float(x) - anchorX, fy = float(y) - anchorY;
    if (!company || fy < kBudgetTop || fy > kBudgetBottom) return false;
    const int step = Wholesale_ShiftHeld() ? kShiftStep : 1;
    for (const BudgetButton& button : kBudgetButtons) {
        if (fx < button.left || fx > button.right) continue;
        if (button.direction > 0) {
            company->RaiseAdvertBudget(step);
            return true;
        }
        // At 0 there is nothing to lower, so the press counts as unused.
        if (company->GetAdvertBudget() < 1) return false;
        company->LowerAdvertBudget(step);
        return true;
    }
    return false;
}

bool AdvertisingPage::GrabKnob(int x, int y) {
    for (int c = 0; c < kChannels; ++c) {
        const Knob& knob = knobs_[size_t(c)];
        const float cx = anchorX + knob.x + kGrabCentreX;
        const float cy = anchorY + knob.y + kGrabCentreY;
        // A round reach about the knob's middle, so the corners of its picture do not catch the
        // mouse.
        if (std::hypot(float(x) - cx, float(y) - cy) > kGrabReach) continue;
        dragged_ = c;
        // Keeps the grabbed spot under the mouse: with the page at 0, a knob at 200 grabbed at 210
        // gives 10, and the mouse at 215 then moves it by 215 - 210 = 5.
        grabOffset_ = float(x) - (anchorX + knob.x);
        return true;
    }
    return false;
}

bool AdvertisingPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                              int released) {
    if (mouse && mouse->IsLeftDown()) {
        const int x = mouse->GetX(), y = mouse->GetY();
        // A drag begins and goes on with sideways movement only; a still press falls through to
        // the budget buttons. The test also makes sure that dragged_ is a valid index in the next
        // line.
        if (dx != 0 && (dragged_ >= 0 || GrabKnob(x, y))) {
            MoveKnob(dragged_, float(x) - (anchorX + knobs_[size_t(dragged_)].x + grabOffset_));
            return true;
        }
        // Set before the step so that Update waits before it repeats; each further event that gets
        // here with the button down starts the wait again.
        repeatDelay_ = 1.0f;
        if (StepBudgetAt(x, y)) return true;
    } else {
        dragged_ = -1;
        repeatDelay_ = 0.0f;
    }
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool AdvertisingPage::Update(float dt) {
    MouseDevice* mouse = Ui_GetMouse();
    if (dragged_ >= 0) {
        const Knob& knob = knobs_[size_t(dragged_)];
        const float x = mouse ? float(mouse->GetX()) : 0.0f;
        const float y = mouse ? float(mouse->GetY()) : 0.0f;
        // Lets go once the mouse is more than a track length from the knob's corner. Without a
        // mouse the distance is measured from the window's origin.
        if (std::hypot(x - (anchorX + knob.x), y - (anchorY + knob.y)) > kTrackLength)
            dragged_ = -1;
    } else {
        // The base class's update rests while a knob is being dragged.
        PdaPage::Update(dt);
    }
    if (repeatDelay_ > 0.0f) repeatDelay_ -= dt;
    // The wait is not set again here, so once it is over the budget steps on every update while
    // the pointer stays on the button.
    if (repeatDelay_ <= 0.0f && mouse && mouse->IsLeftDown())
        StepBudgetAt(mouse->GetX(), mouse->GetY());
    return true;
}

bool AdvertisingPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        // Plain alpha blending without depth, so that the pictures lie over the page in the order
        // they are drawn.
        if (ImmediateLayer2D* layer = GetLayer2D()) {
            layer->SetState(RW_STATE_DEPTH_TEST, 0);
            layer->SetState(RW_STATE_DEPTH_WRITE, 0);
            layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
            layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
            layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
        }
        for (const Knob& knob : knobs_)
            DrawTexturedRect(anchorX + knob.x, anchorY + knob.y, kKnobWidth, kKnobHeight,
                             knobTexture_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        DrawTexts();
        const Company* company = TheCompany();
        // The company is tested in the loop condition, so without one no lamp is drawn while the
        // knobs still are.
        for (int c = 0; company && c < kChannels; ++c)
            if (company->IsAdvertOn(c))
                DrawTexturedRect(anchorX + LampX(c), anchorY + kLampY[c], kLampWidth, kLampHeight,
                                 lampTexture_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    });
    return true;
}

void AdvertisingPage::DrawTexts() const {
    const Company* company = TheCompany();
    if (!company) return;
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    Text_SetScale(1.0f);
    const auto print = [](float x, float y, const std::u16string& text) {
        Text_PrintN(x, y, text.c_str(), int(text.size()));
    };
    // Shares are shown as percentages: 0.25 is handed to the text as 25.
    for (int c = 0; c < kChannels; ++c)
        print(anchorX + (Left(c) ? 295.0f : 629.0f), anchorY + kShareTextY[c % 3],
              Unicode::GetText(kShareText, double(company->GetAdvertLevel(c)) * 100.0));
    print(anchorX + 435.0f, anchorY + 213.0f,
          Unicode::GetText(kBudgetText, company->GetAdvertBudget()));
    if (company->GetCity()) {
        const auto& sites = company->GetCity()->GetSites();
        // Stopping at the channel count keeps both tables in range; i / 3 picks the column, so
        // site 4 is named in the right one.
        for (size_t i = 0; i < sites.size() && i < size_t(kChannels); ++i)
            print(anchorX + kSiteNameX[i / 3], anchorY + kSiteNameY[i], sites[i]->GetFullName());
    }
    Font_Select(previousFont);
}
