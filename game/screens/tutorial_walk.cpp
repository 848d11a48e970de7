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
    if (!cursor) return;
    ctrlAllowed = false;
    // The purchase inside may report the awaited "SelectDistrict" and move
    // the cursor, or end the script.
    if (pendingAction == PendingAction::EnterShop) EnterShop();
    if (!cursor) return;
    if (pendingAction == PendingAction::ShowClosingText) {
        ShowFinishedText();
        return;
    }
    if (pendingAction == PendingAction::Quit) {
        Quit();
        return;
    }
    MenuPage::AllowedButtons().clear();
    XmlNode* const left = cursor;
    buttons.back = !Step_Is(left, "break");
    XmlNode* const next = left->GetNextSibling();
    XmlNode* const afterNext = next ? next->GetNextSibling() : nullptr;
    if (afterNext) {
        // The shop is entered first; the cursor waits before the marker.
        if (Step_Is(afterNext, "entershop")) {
            pendingAction = PendingAction::EnterShop;
            return;
        }
        if (Step_IsTrue(*afterNext, "finished")) pendingAction = PendingAction::ShowClosingText;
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
        boxShown = false;
    } else if (hide == "1") {
        pendingAction = PendingAction::BuySiteAndSkip;
        boxShown = false;
    } else if (hide == "2") {
        pendingAction = PendingAction::Finish;
        boxShown = false;
        return;
    } else {
        cursor = next;
    }
    ApplyAllowZoom(*next);
    UpdateHideButton();
    if (Step_Is(next, "break")) {
        // A break at the end leaves nothing to show: the script ran out.
        cursor = next->GetNextSibling();
        if (!cursor) {
            Finish();
            return;
        }
    }
    if (Step_IsTrue(*cursor, "entershop")) pendingAction = PendingAction::EnterShop;
    if (Step_IsTrue(*cursor, "allowctrlkey")) ctrlAllowed = true;
    // An "auto" step names no text: the page before it stays in the box.
    if (cursor->GetAttribute("text") != kAuto) ShowStepText(*cursor);
    ShowNextButtons(afterNext);
    if (cursor->GetAttribute("backbutton") == "false") buttons.back = false;
    ApplyHighlights();
}

// Next stays while more of the same kind follows (or a break); an action
// after the page hides it, and an introduction offers its proceed pair.
// With nothing after the step left, the kinds count as different.
void TutorialScreen::ShowNextButtons(const XmlNode* afterLeft) {
    const XmlNode* following = cursor->GetNextSibling();
    if (!following) {
        buttons.next = false;
        return;
    }
    const bool awaits = !SameName(afterLeft, cursor) && !Step_Is(following, "break");
    buttons.next = !awaits && !Step_IsTrue(*cursor, "nonext");
    if (!buttons.next && Step_Is(cursor->GetParent(), "introduction")) buttons.proceed = true;
}

void TutorialScreen::Back() {
    if (!cursor) return;
    ctrlAllowed = false;
    MenuPage::AllowedButtons().clear();
    XmlNode* const before = Step_Before(*cursor);
    if (!before) return;
    if (Step_Is(before, "break")) {
        buttons.back = false;
    } else {
        cursor = before;
    }
    XmlNode* const previous = Step_Before(*cursor);
    if (!previous || cursor->GetAttribute("backbutton") == "false") buttons.back = false;
    buttons.next = !Step_IsTrue(*cursor, "nonext");
    ApplyAllowZoom(*cursor);
    // As if Next had just been pressed on the step before.
    if (previous) {
        if (!previous->GetAttribute("pdamodule").empty()) OpenPdaModule(*previous);
        if (!previous->GetAttribute("module").empty()) ShowModule(*previous);
        if (Step_IsTrue(*previous, "allowctrlkey")) ctrlAllowed = true;
    }
    ShowStepText(*cursor);
    UpdateHideButton();
    pendingAction = PendingAction::None;
}

void TutorialScreen::ShowStep() {
    if (!Step_Is(cursor, "paragraph") && !Step_Is(cursor, "district")) return;
    CloseHelpList();
    ShowStepText(*cursor);
    buttons.back = false;
    const XmlNode* following = cursor->GetNextSibling();
    buttons.next =
        following && ((SameName(following, cursor) && !Step_IsTrue(*following, "nonext")) ||
                      following->GetAttribute("text") == kAuto);
    ShowBox();
}

void TutorialScreen::ApplyHighlights() {
    XmlNode* const awaited = cursor ? cursor->GetNextSibling() : nullptr;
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
    if (cursor->GetAttribute("text") == kAuto) {
        cursor = awaited;
        ShowStep();
    }
}

void TutorialScreen::SkipTwoSteps() {
    if (!cursor) return;
    for (int i = 0; i < 2; ++i)
        if (XmlNode* next = cursor->GetNextSibling()) cursor = next;
    ShowStep();
}

bool TutorialScreen::OnPlayerAction(const std::u16string& key, int districtId) {
    if (!running) return true;
    bool matched = false;
    if (XmlNode* awaited = cursor ? cursor->GetNextSibling() : nullptr;
        Step_Is(awaited, "action")) {
        // Every report applies the awaited step's zoom, matching or not.
        ApplyAllowZoom(*awaited);
        matched = Step_IsKey(*awaited, key);
        if (matched) {
            AdvanceOnMatch(*awaited, key, districtId);
            AppCursor_SetVisible(true);
        }
    }
    if (running && (!cursor || !cursor->GetNextSibling())) Finish();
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
            cursor = page;
            ShowStep();
            return;
        }
    }
    cursor = &awaited;
    OpenPdaModule(awaited);
    if (XmlNode* following = cursor->GetNextSibling(); Step_Is(following, "paragraph"))
        cursor = following;
    ShowStep();
    ApplyHighlights();
}

// The district's text is shown while the action stays awaited; an id no
// district carries shows nothing.
void TutorialScreen::ShowDistrict(int districtId) {
    XmlNode* const kept = cursor;
    for (XmlNode* district = script_.FindNode("district", true); district;
         district = district->GetNextSibling()) {
        int id = 0;
        if (!Step_Number(*district, "id", &id) || id != districtId) continue;
        cursor = district;
        ShowStep();
        break;
    }
    cursor = kept;
}
