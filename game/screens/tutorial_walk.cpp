// The tutorial's walk over its steps: Next, Back, the step shown after any
// other move, the highlights of the awaited action and the advance when the
// player does what a step awaits.

#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/scene/xml_node.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/pda_page.h"
#include "game/model/game_services.h"
#include "game/model/page_ids.h"
#include "game/screens/tutorial_screen.h"
#include "game/screens/tutorial_steps.h"

#include <string>
#include <vector>

namespace {

constexpr int kFirstOrganiserPage = PdaPageId::Main;
constexpr int kLastOrganiserPage = EndOfDayPageId::DailyAccounts;
// The action no screen reports: the walk passes it over itself.
constexpr char kAuto[] = "auto";
// The radial menu's buttons take the arrow with the radial flag.
constexpr int kRadialMenu = ScreenId::RadialMenu;

// The page that holds a highlighted button: an organiser page, or a screen
// of the screen manager that is a menu page; null when there is none.
MenuPage* HighlightTarget(int id) {
    if (id >= kFirstOrganiserPage && id <= kLastOrganiserPage)
        return GetGameServices().organiserFindPage(id);
    Screen* screen = GetScreenById(id);
    return screen && screen->IsMenuPage() ? static_cast<MenuPage*>(screen) : nullptr;
}

// allowedbutton, or allowedbutton1, 2, ... up to the first empty one.
void AllowButtons(const XmlNode& step) {
    std::vector<std::string>& allowed = MenuPage::AllowedButtons();
    if (const std::string& one = step.GetAttribute("allowedbutton"); !one.empty()) {
        allowed.push_back(one);
        return;
    }
    for (int i = 1;; ++i) {
        const std::string& label = step.GetAttribute("allowedbutton" + std::to_string(i));
        if (label.empty()) return;
        allowed.push_back(label);
    }
}

bool SameName(const XmlNode* a, const XmlNode* b) { return a && b && a->GetName() == b->GetName(); }

}  // namespace

void TutorialScreen::Next() {
    if (!cursor_) return;
    ctrlAllowed_ = false;
    // The purchase inside may report the awaited "SelectDistrict" and move
    // the cursor, or end the script.
    if (pendingAction_ == PendingAction::EnterShop) EnterShop();
    if (!cursor_) return;
    if (pendingAction_ == PendingAction::ShowClosingText) {
        ShowFinishedText();
        return;
    }
    if (pendingAction_ == PendingAction::Quit) {
        Quit();
        return;
    }
    MenuPage::AllowedButtons().clear();
    XmlNode* const left = cursor_;
    buttons_.back = !Step_Is(left, "break");
    XmlNode* const next = left->GetNextSibling();
    XmlNode* const afterNext = next ? next->GetNextSibling() : nullptr;
    if (afterNext) {
        // The shop is entered first; the cursor waits before the marker.
        if (Step_Is(afterNext, "entershop")) {
            pendingAction_ = PendingAction::EnterShop;
            return;
        }
        if (Step_IsTrue(*afterNext, "finished")) pendingAction_ = PendingAction::ShowClosingText;
    }
    if (Step_Is(left, "paragraph")) {
        if (!left->GetAttribute("pdamodule").empty())
            OpenPdaModule(*left);
        else if (!left->GetAttribute("module").empty())
            ShowModule(*left);
    }
    if (!next) {
        Finish();
        return;
    }
    const std::string& hide = left->GetAttribute("hide");
    if (hide == "0") {
        boxShown_ = false;
    } else if (hide == "1") {
        pendingAction_ = PendingAction::BuySiteAndSkip;
        boxShown_ = false;
    } else if (hide == "2") {
        pendingAction_ = PendingAction::Finish;
        boxShown_ = false;
        return;
    } else {
        cursor_ = next;
    }
    ApplyAllowZoom(*next);
    UpdateHideButton();
    if (Step_Is(next, "break")) {
        // A break at the end leaves nothing to show: the script ran out.
        cursor_ = next->GetNextSibling();
        if (!cursor_) {
            Finish();
            return;
        }
    }
    if (Step_IsTrue(*cursor_, "entershop")) pendingAction_ = PendingAction::EnterShop;
    if (Step_IsTrue(*cursor_, "allowctrlkey")) ctrlAllowed_ = true;
    // An "auto" step names no text: the page before it stays in the box.
    if (cursor_->GetAttribute("text") != kAuto) ShowStepText(*cursor_);
    ShowNextButtons(afterNext);
    if (cursor_->GetAttribute("backbutton") == "false") buttons_.back = false;
    ApplyHighlights();
}

// Next stays while more of the same kind follows (or a break); an action
// after the page hides it, and an introduction offers its proceed pair.
// With nothing after the step left, the kinds count as different.
void TutorialScreen::ShowNextButtons(const XmlNode* afterLeft) {
    const XmlNode* following = cursor_->GetNextSibling();
    if (!following) {
        buttons_.next = false;
        return;
    }
    const bool awaits = !SameName(afterLeft, cursor_) && !Step_Is(following, "break");
    buttons_.next = !awaits && !Step_IsTrue(*cursor_, "nonext");
    if (!buttons_.next && Step_Is(cursor_->GetParent(), "introduction")) buttons_.proceed = true;
}

void TutorialScreen::Back() {
    if (!cursor_) return;
    ctrlAllowed_ = false;
    MenuPage::AllowedButtons().clear();
    XmlNode* const before = Step_Before(*cursor_);
    if (!before) return;
    if (Step_Is(before, "break")) {
        buttons_.back = false;
    } else {
        cursor_ = before;
    }
    XmlNode* const previous = Step_Before(*cursor_);
    if (!previous || cursor_->GetAttribute("backbutton") == "false") buttons_.back = false;
    buttons_.next = !Step_IsTrue(*cursor_, "nonext");
    ApplyAllowZoom(*cursor_);
    // As if Next had just been pressed on the step before.
    if (previous) {
        if (!previous->GetAttribute("pdamodule").empty()) OpenPdaModule(*previous);
        if (!previous->GetAttribute("module").empty()) ShowModule(*previous);
        if (Step_IsTrue(*previous, "allowctrlkey")) ctrlAllowed_ = true;
    }
    ShowStepText(*cursor_);
    UpdateHideButton();
    pendingAction_ = PendingAction::None;
}

void TutorialScreen::ShowStep() {
    if (!Step_Is(cursor_, "paragraph") && !Step_Is(cursor_, "district")) return;
    CloseHelpList();
    ShowStepText(*cursor_);
    buttons_.back = false;
    const XmlNode* following = cursor_->GetNextSibling();
    buttons_.next =
        following && ((SameName(following, cursor_) && !Step_IsTrue(*following, "nonext")) ||
                      following->GetAttribute("text") == kAuto);
    ShowBox();
}

void TutorialScreen::ApplyHighlights() {
    XmlNode* const awaited = cursor_ ? cursor_->GetNextSibling() : nullptr;
    if (!Step_Is(awaited, "action") && !Step_Is(awaited, "break")) return;
    const std::string& button = awaited->GetAttribute("hlbtn");
    if (button.empty()) return;
    int target = 0;
    const bool named = awaited->GetAttribute("hlmenu").empty()
                           ? (target = GetGameServices().organiserTopPageId(), true)
                           : Step_Number(*awaited, "hlmenu", &target);
    if (MenuPage* page = named ? HighlightTarget(target) : nullptr) {
        page->HighlightButton(button.c_str(), 0, target == kRadialMenu);
        AllowButtons(*awaited);
    }
    // Nobody reports "auto": the walk passes on to the highlighted step.
    if (cursor_->GetAttribute("text") == kAuto) {
        cursor_ = awaited;
        ShowStep();
    }
}

void TutorialScreen::SkipTwoSteps() {
    if (!cursor_) return;
    for (int i = 0; i < 2; ++i)
        if (XmlNode* next = cursor_->GetNextSibling()) cursor_ = next;
    ShowStep();
}

bool TutorialScreen::OnPlayerAction(const std::u16string& key, int districtId) {
    if (!running_) return true;
    bool matched = false;
    if (XmlNode* awaited = cursor_ ? cursor_->GetNextSibling() : nullptr;
        Step_Is(awaited, "action")) {
        // Every report applies the awaited step's zoom, matching or not.
        ApplyAllowZoom(*awaited);
        matched = Step_IsKey(*awaited, key);
        if (matched) {
            AdvanceOnMatch(*awaited, key, districtId);
            AppCursor_SetVisible(true);
        }
    }
    if (running_ && (!cursor_ || !cursor_->GetNextSibling())) Finish();
    return matched;
}

void TutorialScreen::AdvanceOnMatch(XmlNode& awaited, const std::u16string& key, int districtId) {
    if (key == u"SelectDistrict") {
        if (districtId != -1) {
            ShowDistrict(districtId);
            return;
        }
        // On to the next page; without one the match moves on as any other.
        XmlNode* page = &awaited;
        while (page && !Step_Is(page, "paragraph")) page = page->GetNextSibling();
        if (page) {
            cursor_ = page;
            ShowStep();
            return;
        }
    }
    cursor_ = &awaited;
    OpenPdaModule(awaited);
    if (XmlNode* following = cursor_->GetNextSibling(); Step_Is(following, "paragraph"))
        cursor_ = following;
    ShowStep();
    ApplyHighlights();
}

// The district's text is shown while the action stays awaited; an id no
// district carries shows nothing.
void TutorialScreen::ShowDistrict(int districtId) {
    XmlNode* const kept = cursor_;
    for (XmlNode* district = script_.FindNode("district", true); district;
         district = district->GetNextSibling()) {
        int id = 0;
        if (!Step_Number(*district, "id", &id) || id != districtId) continue;
        cursor_ = district;
        ShowStep();
        break;
    }
    cursor_ = kept;
}
