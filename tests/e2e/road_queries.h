#pragma once
// What the road's script reads of the running program: the mode, the screens
// and pages on show, where on the window their buttons and the city's sites
// stand, and the fields a saved game keeps.

#include <cstdint>
#include <map>
#include <string>

#include "game/screens/in_game_menu.h"
#include "game/screens/title_screen.h"
#include "tests/support/script_player.h"

class ContextMenu;
class MenuPage;
class FoodBrowsePage;
class GameSession;
class DailyAccounts;
class MiniGameScreen;
class Widget;
struct GameSettings;

namespace road {

using test::ScriptPlayer;
using test::ScriptPoint;

int Mode();
TitleScreen* Title();
bool Active(int id);
bool Shown(int id);
ScriptPoint Pointer();

// Waits until the title shows the page.
bool TitleOnPage(TitleScreen::Page page);
// The middle of an item of the title's current page.
ScriptPlayer::PointSource TitleItem(int item);
ScriptPlayer::PointSource At(int32_t x, int32_t y);

// Where the pointer picks the first free site whose model stands well inside
// the window (away from the edges that scroll the city): its foot on the
// ground, projected through the city's camera. Site -1 when none does.
struct SiteOnScreen {
    int32_t site = -1;
    ScriptPoint at;
};
SiteOnScreen FreeSiteOnScreen();

ContextMenu* Menu();
// The open menu's entry with the icon; (-1, -1) when it has none.
ScriptPoint MenuIcon(int32_t icon);

// The organiser's page on top, while it shows; 0 else.
int OrganiserPage();
// The button on the organiser's top page sending the label, by default at
// its middle, else at those fractions of its width and height.
ScriptPlayer::PointSource PageButton(std::string label, float fx = 0.5f, float fy = 0.5f);
ScriptPlayer::PointSource RadialButton(std::string label);
// The window's rectangle of the button sending the label on a menu page
// playing the animation, where the page stands now: the manifest's place in
// the page, the page's origin and scale. Width 0 when there is no such
// button, or the page is placed otherwise than the data says.
struct ScreenBox {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
ScreenBox ButtonBox(const MenuPage* page, const char* animation, const std::string& label);
ScriptPlayer::PointSource TimeButton(std::string label);
// The middle of an in-game menu button, placed in its centred panel.
ScriptPlayer::PointSource MenuPanelButton(int32_t x, int32_t y, int32_t width, int32_t height);
// The menu shows with that state open.
bool MenuInState(InGameMenu::MenuState state);
// The in-game menu's own message box, waiting for its answer.
bool MenuBoxOpen();

// The recruitment page's first shown row offering a girl not hired yet,
// passing over the Don's girl; -1 when none.
int FirstOfferedRow();
FoodBrowsePage* FoodBrowse();
// The middle of the browse page's first strip slot, where the page stands.
ScriptPoint FirstStripSlot();

const GameSession& Session();
// The current music track's state (3 playing, 2 paused); 0 without one.
int MusicState();
const DailyAccounts* Accounts();
const GameSettings* Settings();

// What a saved game keeps of the road so far, with the shops by their sites
// (a loaded game has new shop objects).
struct SavedFields {
    int32_t cash = 0;
    float time = 0.0f;
    int32_t dayOfWeek = 0, dayOfMonth = 0, month = 0;
    int32_t city = -1;
    int32_t site = -1;
    int32_t level = 0;
    std::map<int32_t, int32_t> stock, prices;
    float reputation = 0.0f;
    uint8_t girlHired = 0;
    int32_t girlDuty = -1;
    int32_t girlSite = -1;
    int32_t gameType = 0, campaignLength = 0, personality = 0, difficulty = 0;
};

SavedFields Snapshot(int32_t girl);
void ExpectSameFields(const SavedFields& loaded, const SavedFields& saved);

// The in-game menu's index, its save and load buttons and the first slot.
constexpr int32_t kMenuButtonX = 30, kMenuButtonWidth = 320, kMenuButtonHeight = 46;
constexpr int32_t kLoadButtonY = 83, kSaveButtonY = 134, kExitButtonY = 234, kFirstSlotY = 15;

void ExpectNothingChosen();

// The middle of a widget inside its parent, on the window.
ScriptPoint MiddleOf(const Widget* parent, const Widget* child);
// The running game's how-to panel's continue button, once the game shows
// it; (-1, -1) else.
ScriptPoint ContinueButton();

// The mini-game host in mode 9 while it runs a game of that type; null else.
MiniGameScreen* RunningGame(int type);
// The running game's box, first in the popup queue, shows the text (compared
// without spaces and line breaks: the box breaks its lines its own way).
bool MiniGameBoxShows(const std::u16string& text);

}  // namespace road
