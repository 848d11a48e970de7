// The title's seven menu pages: their items, clicks and hints, the exit
// question and the start of a new game.

#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/needed_picture.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/country_map_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/stored_bounds.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/title_screen.h"

#include <algorithm>
#include <string>

namespace {

// InFolder joins the names straight on, so the closing slash is needed.
constexpr char kTitleFolder[] = "Menus/TitleScreen/";
constexpr char kTitleRollOverSound[] = "Druvo/Button Events/Main Menu/Mouse Over";
// The loading screen with a random shop picture.
constexpr int kTitleShopPicture = 1;

// The position is relative to the page, and rollOver names a picture in kTitleFolder.
struct ItemSpec {
    int32_t x, y, w, h;
    const char* rollOver;
};

// The table is indexed by Index(page), so its rows must stay in the order of the Page values.
// Unused items are zero; kItemCounts tells BuildMenu how many to read.
struct PageSpec {
    const char* background;
    ItemSpec items[5];
    // The first item's hint, -1 for a page without hints.
    int32_t firstHint;
};

// In the 800 x 600 page, relative to its origin.
constexpr PageSpec kPageSpecs[TitleScreen::kPages] = {
    {"titlemenu_028",
     {{86, 134, 222, 47, "titlemenu_003"},
      {87, 189, 222, 47, "loadgame_on"},
      {87, 247, 222, 47, "titlemenu_011"},
      {87, 307, 222, 47, "titlemenu_015"}},
     -1},
    {"game_gametype",
     {{86, 133, 222, 47, "game_gametype_campon"},
      {86, 189, 222, 47, "game_gametype_singleon"},
      {86, 247, 222, 47, "game_gametype_tuton"}},
     -1},
    {"game_scenarios",
     {{87, 133, 221, 46, "game_scenarios_openon"},
      {87, 179, 220, 47, "game_scenarios_ddayon"},
      {87, 226, 220, 46, "game_scenarios_viliganteon"},
      {87, 272, 220, 48, "game_scenarios_invasionon"},
      {87, 320, 220, 47, "game_scenarios_attritionon"}},
     2},
    {"game_campaign",
     {{87, 133, 222, 47, "game_campaign_fullon"}, {87, 189, 222, 47, "game_campaign_quickon"}},
     0},
    {"game_personality",
     {{97, 130, 222, 39, "gamepersonality_007"},
      {97, 178, 222, 39, "gamepersonality_011"},
      {97, 225, 222, 39, "gamepersonality_015"}},
     -1},
    {"game_difficulty",
     {{110, 134, 167, 51, "game_difficulty_hilight"},
      {110, 194, 167, 51, "game_difficulty_hilight"},
      {110, 257, 167, 51, "game_difficulty_hilight"}},
     -1},
    {"game_tutorial",
     {{87, 133, 222, 47, "game_tutorial_navon"},
      {87, 189, 222, 47, "game_tutorial_storeon"},
      {87, 247, 222, 47, "game_tutorial_staffon"},
      {87, 306, 222, 47, "game_tutorial_interfaceon"}},
     -1},
};

// Shared by the pages: BuildMenu adds the exit button to each page it builds and the back button
// to those other than Main.
constexpr ItemSpec kExitButton{126, 563, 134, 25, "tx1_title_exitbtn_rollover"};
constexpr ItemSpec kBackButton{286, 454, 62, 62, "tx1_title_backbtn_rollover"};
constexpr char kBackLook[] = "tx1_title_backbtn";

std::string InFolder(const char* name) { return std::string(kTitleFolder) + name; }

// Returns the button already added to the page, so that the caller can still attach its callbacks.
TextButton* AddItemButton(Widget& page, const ItemSpec& spec, const char* sound) {
    auto* button = new TextButton(spec.x, spec.y, spec.w, spec.h, nullptr);
    button->LoadHoverLook(InFolder(spec.rollOver).c_str(), sound);
    page.AddChild(button);
    return button;
}

// Accepts null, so callers can pass CurrentPage() even when no page is open. Visible and enabled
// are switched together.
void ShowPage(Widget* page, bool on) {
    if (!page) return;
    page->SetVisible(on);
    page->enabled = on ? 1 : 0;
}

// Null while the game has no company; StartNewGame then finds mode 0 and starts nothing.
const GameSettings* Settings() {
    const Company* company = GetGame().company.get();
    return company ? &company->GetSettings() : nullptr;
}

// Without a company the choice is dropped, though OnItemClicked still moves on to the next page.
void Choose(NewGameChoice choice, int32_t item) {
    if (Company* company = GetGame().company.get()) company->ChooseForNewGame(choice, item);
}

// The mode a new game starts in: 6 the country map, 1 straight into the city
// the map holds, 0 none for choices outside the tables.
int NewGameMode(const GameSettings& settings) {
    // Checks the stored number before a mode is chosen, so a campaign length or scenario out of
    // bounds gives 0 and StartNewGame stops. Tutorials have no such check: number 1 goes to the
    // country map, any other to the city.
    switch (settings.gameType) {
        case GameType::Campaign:
            return StoredBounds::kCampaignLength.Holds(settings.campaignLength)
                       ? GameMode::CountryMap
                       : 0;
        case GameType::Scenario:
            return StoredBounds::kScenarioNumber.Holds(settings.scenarioNumber)
                       ? GameMode::CountryMap
                       : 0;
        case GameType::Tutorial:
            return settings.scenarioNumber == 1 ? GameMode::CountryMap : GameMode::City;
        default:
            return 0;
    }
}

}  // namespace

// pages_ holds the pages in the order BuildMenu was called, so they must be built in the order of
// the Page values. A page not built yet gives null.
Widget* TitleScreen::BuiltPage(Page page) const {
    if (page == Page::None || Index(page) >= pages_.size()) return nullptr;
    return pages_[Index(page)].get();
}

Widget* TitleScreen::CurrentPage() const { return BuiltPage(currentPage_); }

// A number outside the table gives an empty string, and ShowHint then shows just the closing
// texts.
std::u16string TitleScreen::HintString(int hint) const {
    if (hint < 0 || size_t(hint) >= hintStrings_.size()) return {};
    return hintStrings_[size_t(hint)];
}

// Appends to pages_, so calling it out of order or twice for one page would break the lookup in
// BuiltPage. The origin is read here, so pageX_ and pageY_ must be set first.
void TitleScreen::BuildMenu(Page page) {
    const PageSpec& spec = kPageSpecs[Index(page)];
    auto widget = std::make_unique<Widget>(pageX_, pageY_, 800, 600);
    // The page's picture carries its items' words: without it the player
    // could not tell what to choose.
    Ui_SetNeededPicture(*widget, InFolder(spec.background), "the title's page");
    // The items go in before the exit and back buttons, because DrawHintBox uses the item number
    // as an index into the page's children.
    for (int32_t item = 0; item < kItemCounts[Index(page)]; ++item) {
        TextButton* button = AddItemButton(*widget, spec.items[item], kTitleRollOverSound);
        button->onPress = MakeCallback(this, &TitleScreen::OnItemClicked, item);
        if (spec.firstHint < 0) continue;
        // Hints of two pages share one numbering: the length page has 0 and 1, the scenario page 2
        // to 6. Item 3 of the scenario page therefore passes 5.
        button->onRollOver = MakeCallback(this, &TitleScreen::ShowHint, spec.firstHint + item);
        button->onRollOut = MakeCallback(this, &TitleScreen::HideHint, spec.firstHint + item);
    }
    AddItemButton(*widget, kExitButton, nullptr)->onPress =
        MakeCallback(this, &TitleScreen::OnExitClicked);
    if (page != Page::Main) {
        TextButton* back = AddItemButton(*widget, kBackButton, nullptr);
        back->SetTexture(InFolder(kBackLook).c_str());
        back->onPress = MakeCallback(this, &TitleScreen::GoBack);
    }
    // Built hidden and disabled; OpenPage shows it when its turn comes.
    ShowPage(widget.get(), false);
    pages_.push_back(std::move(widget));
}

// The old page must be hidden before currentPage_ changes, since CurrentPage() looks it up there.
// The hovered item is cleared because its number would otherwise point at a button of the new
// page. The top of pageStack_ is then the page on show.
void TitleScreen::OpenPage(Page page) {
    hoveredItem_ = -1;
    ShowPage(CurrentPage(), false);
    currentPage_ = page;
    ShowPage(CurrentPage(), true);
    pageStack_.push_back(page);
}

// Drops the page on show and returns to the one below it. With Main, GameType and Length on the
// stack, it leaves Main and GameType and shows GameType. Choices already stored in the company are
// not undone; choosing again passes the new value.
void TitleScreen::GoBack(int32_t) {
    PlayButtonSound(kMouseClick);
    if (!pageStack_.empty()) pageStack_.pop_back();
    ShowPage(CurrentPage(), false);
    if (pageStack_.empty()) return;
    currentPage_ = pageStack_.back();
    ShowPage(CurrentPage(), true);
}

// One handler serves the pages' items, so what an item number means depends on currentPage_. A
// campaign or scenario goes through GameType, then Length or Scenario, Personality and Difficulty
// before it starts; a tutorial starts straight from its own page.
void TitleScreen::OnItemClicked(int32_t item) {
    PlayButtonSound(kMouseClick);
    switch (currentPage_) {
        case Page::Main:
            if (item == 0) OpenPage(Page::GameType);
            if (item == 1) {
                // The load page opens here without the index that refreshes
                // the slots: a game saved since then must be listed too.
                if (InGameMenu* menu = FindInGameMenu()) {
                    menu->RefreshSlots();
                    menu->GoToState(InGameMenu::MenuState::LoadPage);
                }
            }
            // The menu is made active and visible before it is told to open its options.
            if (item == 2) {
                if (InGameMenu* menu = FindInGameMenu()) {
                    menu->active = true;
                    menu->visible = true;
                    menu->OnActivate(true);
                    menu->OpenOptions();
                }
            }
            if (item == 3) OpenCredits();
            break;
        case Page::GameType: {
            // In the order of the page's items: item 0 leads to Length, 1 to Scenario and 2 to
            // Tutorial. It must be kept in step with the item order in kPageSpecs.
            static constexpr Page kNextPage[3] = {Page::Length, Page::Scenario, Page::Tutorial};
            Choose(NewGameChoice::GameType, item);
            OpenPage(kNextPage[item]);
            break;
        }
        case Page::Scenario:
            Choose(NewGameChoice::Scenario, item);
            OpenPage(Page::Personality);
            break;
        case Page::Length:
            Choose(NewGameChoice::CampaignLength, item);
            OpenPage(Page::Personality);
            break;
        case Page::Personality:
            Choose(NewGameChoice::Personality, item);
            OpenPage(Page::Difficulty);
            break;
        case Page::Difficulty:
            Choose(NewGameChoice::Difficulty, item);
            StartNewGame();
            break;
        case Page::Tutorial:
            // A tutorial is stored as a scenario choice, which is why NewGameMode and StartNewGame
            // read scenarioNumber for it.
            Choose(NewGameChoice::Scenario, item);
            StartNewGame();
            break;
        case Page::None:
            break;
    }
}

void TitleScreen::StartNewGame() {
    PlayButtonSound(kMouseClick);
    const GameSettings* settings = Settings();
    const int mode = settings ? NewGameMode(*settings) : 0;
    MainFramework* app = GetApplication();
    // Leaves before the loading screen goes up, so the title stays as it is when no game can
    // start.
    if (mode == 0 || !app || !app->screens) return;
    // Copied before the mode changes, so the last test below does not read through a pointer into
    // the company.
    const int tutorial = settings->scenarioNumber;
    const bool tutorialGame = settings->gameType == GameType::Tutorial;
    app->ShowLoadingScreen(0.0f, kTitleShopPicture);
    if (mode == GameMode::CountryMap) {
        app->screens->SetMode(GameMode::CountryMap);
        return;
    }
    // No mode is set here for the city: the map enters it, provided it confirms the choice.
    CountryMapScreen* map = FindCountryMap();
    if (map && map->ConfirmCityChoice()) map->EnterChosenCity();
    // Comes after the city has been entered, because this tutorial continues from there into the
    // shop. Tutorial 1 has already left above with the country map.
    if (tutorialGame && tutorial == 2) app->screens->SetMode(GameMode::Shop);
}

// Just asks the question. Nothing is closed here; exitPending_ records that an answer is awaited.
void TitleScreen::OnExitClicked(int32_t) {
    PlayButtonSound(kExitGame);
    exitPending_ = true;
    exitBox_.Show(Unicode::GetText(kExitText).c_str(), 2, true, nullptr, nullptr);
}

void TitleScreen::ShowHint(int32_t hint) {
    // The font has to be chosen before the wrap and the height, as neither call is told which font
    // to measure with.
    Font_Select(GetMenuFont());
    std::u16string composed = HintString(hint);
    for (TextKey text : kHintTailTexts) composed += u" " + Unicode::GetText(text);
    // Leaves 10 pixels at either side, matching the offset at which DrawHintBox prints the text.
    const int width = hintTop_ && hintTop_->surface ? hintTop_->surface->width - 20 : 0;
    Text_Wrap(hintText_, composed.c_str(), width);
    // Turns the hint number back into an item number. The scenario page's hints begin at 2, so
    // hint 4 there is item 2; the length page's begin at 0 and need no change.
    hoveredItem_ = currentPage_ == Page::Scenario ? hint - 2 : hint;
    dismissedItem_ = -1;
    hintHeight_ = Text_GetHeight(hintText_.c_str(), nullptr);
}

// Notes which item was left instead of clearing hoveredItem_. If the pointer goes from item 2 to
// item 3 and the leaving call comes last, hovered 3 and dismissed 2 still show item 3.
void TitleScreen::HideHint(int32_t hint) {
    dismissedItem_ = currentPage_ == Page::Scenario ? hint - 2 : hint;
}

int TitleScreen::ShownHintItem() const {
    return hoveredItem_ != -1 && hoveredItem_ != dismissedItem_ ? hoveredItem_ : -1;
}

// The arrow beside the hovered item, the box right of it grown upwards to
// the text's height and kept on the screen, the text inside.
void TitleScreen::DrawHintBox() {
    // With no hovered item, -1 becomes a huge size_t and fails the bounds test, so nothing is
    // drawn.
    const Widget* page = CurrentPage();
    if (!page || !hintTop_ || !hintBottom_ || !hintArrow_ ||
        size_t(hoveredItem_) >= page->children.size())
        return;
    const Widget& item = *page->children[size_t(hoveredItem_)];
    const float arrowW = float(hintArrow_->surface->width);
    const float arrowH = float(hintArrow_->surface->height);
    const float topW = float(hintTop_->surface->width);
    const float topH = float(hintTop_->surface->height);
    const float arrowX = float(pageX_ + item.x + item.width);
    // Puts the arrow's lower edge at the item's middle; a height of 47 gives 23 by integer
    // division.
    const float arrowY = float(pageY_ + item.y + item.height / 2) - arrowH;
    DrawTexturedRect(arrowX, arrowY, arrowW, arrowH, hintArrow_.get(), 255, nullptr, 0.0f, 0.0f,
                     1.0f, 1.0f, nullptr);
    const float boxX = arrowX + 11.0f;
    // boxY is the line where the upper part meets the bottom picture. A text 120 high with the
    // arrow at 100 gives max(100, 130) + 3 = 133, so the box's top at 133 - 130 stays 3 pixels
    // inside the screen.
    const float boxY = std::max(arrowY, hintHeight_ + 10.0f) + 3.0f;
    DrawTexturedRect(boxX, boxY, float(hintBottom_->surface->width),
                     float(hintBottom_->surface->height), hintBottom_.get(), 255, nullptr, 0.0f,
                     0.0f, 1.0f, 1.0f, nullptr);
    // The upper part must be the text's height plus 10. With a text of 120 and a top picture of 40
    // the gap is 90, filled from boxY - 90 down to boxY while the picture covers the 40 above it.
    const float stretch = hintHeight_ - topH + 10.0f;
    if (stretch > 0.0f) {
        // The middle of the picture's last texel row, 39.5 / 40 for a height of 40. Using it for
        // both edges repeats that one row down the gap.
        const float lastRow = (topH - 0.5f) / topH;
        DrawTexturedRect(boxX, boxY - stretch, topW, stretch, hintTop_.get(), 255, nullptr, 0.0f,
                         lastRow, 1.0f, lastRow, nullptr);
    }
    DrawTexturedRect(boxX, boxY - hintHeight_ - 10.0f, topW, topH, hintTop_.get(), 255, nullptr,
                     0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    // Selected again because ShowHint ran in an earlier callback and other text may have changed
    // the font since.
    Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    Text_PrintN(boxX + 10.0f, boxY - hintHeight_, hintText_.c_str(), int(hintText_.size()));
}
