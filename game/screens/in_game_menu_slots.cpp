// The in-game menu's slots: their captions, saving, loading and leaving
// the game.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/text_button.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/save_game.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/tutorial_screen.h"

#include <cstdio>

namespace {

constexpr int kShopPicture = 1;

// A company without a city does not count as a running game. A true result also proves that the
// company exists, which SelectSlot relies on.
bool GameRuns() {
    const Company* company = GetGame().company.get();
    return company && company->GetCity();
}

// Nobody stays hired into the game being left; a file without staff lists
// then starts with none.
void ClearHiredStaff() {
    if (Company* company = GetGame().company.get()) {
        company->ClearHiredLists();
    }
    GameTables& tables = GetGameTables();
    // The entries themselves stay in the tables; only their ties to the old game go, so none keeps
    // pointing at one of its shops.
    for (const auto& girl : tables.girls) {
        girl->hired = 0;
        girl->shop = nullptr;
        girl->viewId = -1;
    }
    for (const auto& member : tables.staff) {
        member->hired = 0;
        member->shop = nullptr;
        member->viewId = -1;
    }
}

// The box only says the slot cannot be loaded; a player who reports it can
// then say which file and field.
void NameRefusedSlot(int slot, const SaveImage& image) {
    std::fprintf(stderr, "velloran: cannot load \"%s\": %s\n", SaveSlotPath(slot).c_str(),
                 image.refused.c_str());
}

}  // namespace

void InGameMenu::RefreshSlots() {
    for (int i = 0; i < kSlots; ++i) {
        std::u16string& first = slotText_[i][0];
        std::u16string& second = slotText_[i][1];
        // The numbered caption, counted from 1, goes into the probe, which may change both texts.
        // If the probe fails both are cleared, and an empty first text is what marks a slot as
        // unused in SelectSlot.
        first = Unicode::GetText(kSlotText, i + 1);
        if (!ProbeSaveSlot(i, &first, &second)) {
            first.clear();
            second.clear();
        }
        if (!slotButtons_[i]) continue;
        const std::u16string caption = first.empty() ? Unicode::GetText(kEmptySlotText) : first;
        slotButtons_[i]->SetText(&caption, narrowFont_, 1.0f, nullptr, nullptr);
    }
}

void InGameMenu::OnSlot(int32_t slot) { SelectSlot(slot); }

// The menu state decides what a click means: the load page asks before loading, the save page
// saves, and other states ignore it.
void InGameMenu::SelectSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    selectedSlot_ = slot;
    const bool used = !slotText_[slot][0].empty();
    if (state_ == MenuState::LoadPage) {
        if (!used) return;
        ShowBox(Unicode::GetText(kLoadQuestion, slotText_[slot][0], slotText_[slot][1]), 2);
        GoToState(MenuState::LoadConfirm);
        return;
    }
    // GameRuns has to be tested first, because the next condition uses the company without a test.
    // The tutorial cannot be saved.
    if (state_ != MenuState::SavePage || !GameRuns() ||
        GetGame().company->GetSettings().gameType == GameType::Tutorial)
        return;
    // An unused slot is saved at once; a used one needs a confirmation.
    if (!used) {
        SaveToSlot(slot);
        return;
    }
    GoToState(MenuState::OverwriteConfirm);
    ShowBox(kOverwriteQuestion, 2);
}

void InGameMenu::SaveToSlot(int slot) {
    GoToState(StackPop::All);
    ShowBox(SaveGame(slot) == SaveResult::Ok ? kSaved : kNotSaved, 1);
}

void InGameMenu::LoadSelected() {
    SaveImage image;
    // The file is read before anything is torn down, so a refused one leaves the current game as
    // it was.
    if (ReadSaveGame(selectedSlot_, image) != SaveResult::Ok) {
        NameRefusedSlot(selectedSlot_, image);
        ShowBox(kLoadRefused, 1);
        return;
    }
    // The title's scene goes before the game is built.
    if (Screen* title = GetScreenById(ScreenId::Title)) title->Cleanup();
    ClearHiredStaff();
    visible = false;
    MainFramework* app = GetApplication();
    if (app) app->ShowLoadingScreen(0.0f, kShopPicture);
    // By now the old staff are cleared and the menu is hidden, so a failure here is reported but
    // does not bring the earlier state back.
    const bool applied = ApplySaveGame(image) == SaveResult::Ok;
    if (app) app->ShowLoadingScreen(1.0f, 0);
    if (!applied) ShowBox(kLoadRefused, 1);
}

void InGameMenu::ExitConfirmed() {
    GoToState(StackPop::All);
    // With a game running, only the menu closes and a tutorial, if there is one, is finished. The
    // screen change below is for leaving before there is a city.
    if (GameRuns()) {
        if (TutorialScreen* tutorial = FindTutorialScreen()) tutorial->Finish();
        return;
    }
    MainFramework* app = GetApplication();
    if (!app) return;
    app->ShowLoadingScreen(0.0f, kShopPicture);
    if (!app->screens) return;
    app->screens->Back();
    const Company* company = GetGame().company.get();
    if (company && company->GetSettings().campaignLength != -1)
        app->screens->SetMode(GameMode::Title);
}
