#pragma once

// The title screen (id 1, the only screen of the title mode): over the beach
// scene it shows the logo and a menu of seven pages that set up a new game
// (campaign, scenario or tutorial, then personality and difficulty), open
// the in-game menu's load and options pages, roll the credits or quit; it
// also watches two typed key sequences that switch on the cheat flags.
//
// title_screen.cpp holds its life, frame and input; title_pages.cpp the
// pages, their clicks and hints and the start of a new game;
// title_cheats.cpp the typed sequences.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/screen.h"
#include "framework/app/sound_instance.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/popup_box.h"
#include "game/screens/credits.h"
#include "game/screens/title_scene.h"
#include "platform/win32/local_time.h"

class Widget;

class TitleScreen : public Screen {
public:
    enum class Page : int32_t {
        None = -1,
        Main = 0,
        GameType = 1,
        Scenario = 2,
        Length = 3,
        Personality = 4,
        Difficulty = 5,
        Tutorial = 6,
    };
    static constexpr int32_t kPages = 7;
    static constexpr int32_t kItemCounts[kPages] = {4, 3, 5, 2, 3, 3, 4};
    // A page's place in pages and kItemCounts.
    static constexpr size_t Index(Page page) { return static_cast<size_t>(page); }
    static constexpr int32_t kMostTypedKeys = 30;
    static constexpr TextKey kExitText{1792};
    static constexpr TextKey kFirstHintText{1795};
    static constexpr int kHints = 7;
    static constexpr TextKey kHintTailTexts[2] = {TextKey{1802}, TextKey{1803}};
    // The button sounds' slots; the others stay empty.
    enum Sound : int32_t { kMouseOver = 0, kMouseClick = 1, kExitGame = 2, kSoundSlots = 8 };

    // Reads the local time (the scene's date and cars) and the hint texts.
    TitleScreen();
    ~TitleScreen() override;

    int GetID() override { return ScreenId::Title; }
    // Loads nothing: activation does.
    bool Init() override { return true; }
    // Releases everything activation made; a second call finds nothing.
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    // On: the menu, scene and sounds; false without the title scene or the
    // girl file (the menu is built, the loading screen closed either way).
    // Off: Cleanup.
    bool OnActivate(bool on) override;
    // Watches the typed sequences; never consumes the key.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // To the running credits, else to the current page; always consumed.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    void BuildMenu(Page page);
    void OpenPage(Page page);
    void GoBack(int32_t unused);
    void OnItemClicked(int32_t item);
    void StartNewGame();
    void ShowHint(int32_t hint);
    void HideHint(int32_t hint);
    void OnExitClicked(int32_t unused);

    // The item whose hint shows, -1 when none.
    int ShownHintItem() const;
    Widget* CurrentPage() const;

    Page CurrentPageId() const { return currentPage_; }
    const TitleScene& Scene() const { return scene_; }
    // The pages activation built (all kPages, none once cleaned up).
    size_t BuiltPages() const { return pages_.size(); }
    // Null for Page::None and a page not built.
    const Widget* PageWidget(Page page) const { return BuiltPage(page); }
    // The hint's own text, before the tail texts are added; empty for a hint
    // outside 0 to kHints - 1.
    std::u16string HintString(int hint) const;
    // The shown hint, wrapped to the box, and its height.
    const std::u16string& HintText() const { return hintText_; }
    float HintHeight() const { return hintHeight_; }
    // The running credits; null when none run.
    const SKCredits* Credits() const { return credits_.get(); }
    // The exit question is open or was ticked.
    bool IsExitAsked() const { return exitPending_; }
    size_t TypedKeyCount() const { return typedKeys_.size(); }

private:
    Widget* BuiltPage(Page page) const;
    void LoadSounds();
    void ReleaseSounds();
    void PlayButtonSound(int slot);
    void OpenCredits();
    void DrawHintBox();
    // Sets the flag's bit and answers true when the sequence has just been
    // typed and its bit was clear.
    bool MatchSequence(int index);

    // Read first: the scene takes it.
    win32::SYSTEMTIME now_{};
    TitleScene scene_;
    TextureOwner hintTop_;
    TextureOwner hintBottom_;
    TextureOwner hintArrow_;
    std::vector<std::unique_ptr<Widget>> pages_;
    int32_t pageX_ = 0;
    int32_t pageY_ = 0;
    int32_t hoveredItem_ = -1;
    int32_t dismissedItem_ = -1;
    std::vector<std::u16string> hintStrings_;
    std::u16string hintText_;
    float hintHeight_ = 0.0f;
    Page currentPage_ = Page::None;
    // Every opened page is pushed; only the top matters.
    std::vector<Page> pageStack_;
    std::unique_ptr<SKCredits> credits_;
    // The credits' hold, kept across rolls for the run.
    CreditsPause creditsPause_;
    SoundOwner ambience_;
    SoundOwner buttonSounds_[kSoundSlots];
    PopupBox exitBox_;
    // Newest at the front.
    std::deque<uint8_t> typedKeys_;
    bool exitPending_ = false;
};
