#pragma once

// The in-game menu (screen 4): pauses the game and offers return, load,
// save, options and exit; the title screen opens its load page and options
// directly. Three widget panels (the index, the seven slots, the options
// with the volume sliders, the windowed or full-screen choice and the video
// mode list) driven by a stack of states. It stays among the screens in
// every mode and is shown exactly while a state is open.
//
// in_game_menu.cpp holds its life, states, keys, mouse and picture;
// in_game_menu_slots.cpp the slots (save, load, exit);
// in_game_menu_options.cpp the options.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/scroll_slider.h"
#include "framework/ui/text_panel.h"
#include "game/model/text_ids.h"

class NinePanel;
class TextButton;
struct GameServices;

class InGameMenu : public Screen {
public:
    enum class MenuState : int32_t {
        Closed = 0,
        Index = 1,
        ExitConfirm = 2,
        Options = 3,
        LoadPage = 4,
        LoadConfirm = 5,
        SavePage = 6,
        OverwriteConfirm = 7,
        WindowedConfirm = 8,
        FullScreenConfirm = 9,
    };
    // GoToState's steps back: every state closed, or the last one.
    enum class StackPop : int32_t { All = -2, One = -1 };
    static constexpr int kSlots = 7;
    static constexpr int kPanelWidth = 512;
    static constexpr int kPanelHeight = 384;
    // The sliders' track length: a volume of 1 puts the thumb's left edge at
    // its end.
    static constexpr float kTrackLength = 280.0f;
    // The question before leaving the game, shared with the tutorial's quit.
    static constexpr TextKey kExitText{TextId::kLeaveGameQuestion};
    // The save slots' captions, questions and answers.
    static constexpr TextKey kSlotText{4611};
    static constexpr TextKey kEmptySlotText{4612};
    static constexpr TextKey kLoadQuestion{4613};
    static constexpr TextKey kLoadRefused{4614};
    static constexpr TextKey kOverwriteQuestion{4616};
    static constexpr TextKey kSaved{4609};
    static constexpr TextKey kNotSaved{4608};

    InGameMenu();
    ~InGameMenu() override;

    int GetID() override { return 4; }
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    // Escape going down with no mouse button held; true when it acted.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // Taken whenever the menu is shown.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Opens the state over the current one, or closes every state or the
    // last one. The menu is shown, and the application paused, exactly while
    // a state is open.
    void GoToState(MenuState next);
    void GoToState(StackPop pop);
    void OpenOptions();
    // A tutorial hides the index's load and save buttons.
    void SetTutorialMode(bool on);
    // The thumbs at the sound manager's volumes.
    void SyncSliders();

    // Slots.
    void RefreshSlots();
    void SelectSlot(int slot);
    // Closes the menu, saves, and tells whether the save was written.
    void SaveToSlot(int slot);
    // Reads and checks the selected slot first: a refused one is reported
    // and changes nothing.
    void LoadSelected();

    // Options.
    void ApplyVideoMode();
    void ResetOptions();
    void CancelOptions();
    void SetFullScreenToggle(bool on);
    void RefreshModes();

    MenuState State() const { return state_; }
    const std::vector<MenuState>& Stack() const { return stateStack_; }
    // The options panel's top left corner.
    int OptionsX() const;
    int OptionsY() const;

    // The volume sliders of the options panel.
    ScrollSlider& MusicSlider() { return *musicSlider_; }
    ScrollSlider& SfxSlider() { return *sfxSlider_; }
    // The full-screen modes listed, by name, and each name's engine index.
    const std::vector<std::u16string>& ModeNames() const { return modeNames_; }
    const std::map<std::u16string, int>& ModeIndexByName() const { return modeIndexByName_; }
    // The list's selected row and the row of the mode the program runs in.
    int SelectedRow() const { return selectedRow_; }
    int CurrentRow() const { return currentRow_; }
    bool FullScreenChosen() const { return fullScreenToggle_; }
    const TextPanel& ModeList() const { return *modeList_; }
    // The list's top left corner in window pixels.
    float ListLeft() const { return listRect_[0]; }
    float ListTop() const { return listRect_[1]; }
    const NinePanel& IndexPanel() const { return *indexPanel_; }
    const TextButton& ExitButton() const { return *exitButton_; }
    const TextButton& SaveButton() const { return *saveButton_; }
    const TextButton& LoadButton() const { return *loadButton_; }
    const TextButton& SlotButton(int slot) const { return *slotButtons_[slot]; }
    // The box the popup queue draws for the menu's questions and answers.
    PopupBox& Box() { return box_; }
    const PopupBox& Box() const { return box_; }
    // Set: no panel is drawn and the mouse is swallowed (while the credits
    // roll over the menu).
    bool PanelsHidden() const { return hidden_; }
    void HidePanels(bool hide) { hidden_ = hide; }
    // The pause sign's blink clock; 0 while the menu is closed.
    float PauseBlink() const { return pauseBlink_; }

private:
    void BuildIndexPanel();
    void BuildSlotsPanel();
    void BuildOptionsPanel();
    void PlacePanels();
    void BuildSliders();
    void BuildModeList();
    void ReleaseResources();
    bool EscapeDeclined() const;
    void ShowBox(TextKey textId, int buttons);
    void ShowBox(const std::u16string& text, int buttons);
    void UpdateState();
    // The panels of the current state shown.
    void ShowState();
    void UpdateOptions();
    void UpdateListDrag();
    void DragVolumes();
    void RenderPanels();
    void RenderOptions();
    void RenderPauseSign();
    void ExitConfirmed();
    // [Video]: "FullScreen" 0, or 1 with the selected mode's size and depth.
    void WriteVideoChoice(bool fullScreen);
    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);
    void WriteVolumes(float music, float sfx);
    // The selected row's engine mode index, -1 without rows.
    int SelectedModeIndex() const;

    // The buttons' handlers.
    void OnReturn(int32_t unused);
    void OnLoad(int32_t unused);
    void OnSave(int32_t unused);
    void OnOptions(int32_t unused);
    void OnExit(int32_t unused);
    void OnSlot(int32_t slot);
    void OnFullScreen(int32_t on);
    void OnAccept(int32_t unused);
    void OnReset(int32_t unused);
    void OnBack(int32_t unused);

    friend class InGameMenuTestSeam;

    // The last volumes written as "Music" and "Sfx" (percent), -1 before any.
    int32_t writtenMusic_ = -1;
    int32_t writtenSfx_ = -1;

    int selectedSlot_ = 0;
    std::unique_ptr<ScrollSlider> musicSlider_;
    std::unique_ptr<ScrollSlider> sfxSlider_;
    float openingMusicX_ = 0.0f;
    float openingSfxX_ = 0.0f;
    int selectedRow_ = 0;
    int currentRow_ = 0;
    std::vector<std::u16string> modeNames_;
    std::map<std::u16string, int> modeIndexByName_;
    bool fullScreenToggle_ = false;
    bool listDrag_ = false;
    int windowWidth_ = 800;
    int windowHeight_ = 600;
    std::unique_ptr<TextPanel> modeList_;
    float listRect_[4] = {};
    // Panels are owned here; the buttons are their children.
    std::unique_ptr<NinePanel> indexPanel_;
    std::unique_ptr<NinePanel> slotsPanel_;
    std::unique_ptr<NinePanel> optionsPanel_;
    TextButton* exitButton_ = nullptr;
    TextButton* saveButton_ = nullptr;
    TextButton* loadButton_ = nullptr;
    TextButton* slotButtons_[kSlots] = {};
    std::u16string slotText_[kSlots][2];
    PopupBox box_;
    // Set: no panel is drawn and the mouse is swallowed.
    bool hidden_ = false;
    float pauseBlink_ = 0.0f;
    MenuState state_ = MenuState::Closed;
    std::vector<MenuState> stateStack_;
    WindowCameraOwner camera_;
    int font_ = 0;
    int narrowFont_ = 0;
    TextureOwner tick_;
    TextureOwner pauseOn_;
    TextureOwner pauseOff_;
};

// The menu among the screens, null when none.
InGameMenu* FindInGameMenu();
// The model's entries: the sliders after a load, the tutorial's mode.
void InGameMenu_FillGameServices(GameServices& services);
