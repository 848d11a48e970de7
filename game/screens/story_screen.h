#pragma once

// The story screen (screen 14, mode 8): when a game ends it plays the
// outcome's cut-scene, then carries out what follows: the country map for
// the next campaign city, the title, or after a campaign defeat a menu to
// replay the city, restart the campaign or quit to the title.

#include <memory>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/popup_box.h"
#include "game/screens/cut_scene.h"

struct GameServices;
struct RwCamera;

class StoryScreen : public Screen {
public:
    enum class Step : int32_t {
        CityWon = 0,
        GameWon = 1,
        ReputationGone = 2,
        Bankrupt = 3,
        DonAngry = 4,
        Done = 5,
        EndMenu = 6
    };
    enum Choice { kQuit = 0, kReplayCity = 1, kRestartCampaign = 2 };
    static constexpr TextKey kReplayText{8448};
    static constexpr TextKey kRestartText{8449};
    static constexpr TextKey kQuitText{8450};
    static constexpr const char* kFontName = "Misc/Textures/tx8_font_arial13b1";
    static constexpr int kPanelWidth = 300;
    static constexpr int kPanelHeight = 140;

    StoryScreen();
    ~StoryScreen() override;

    int GetID() override { return ScreenId::Story; }
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool) override { return true; }

    void Advance(Step next);
    void OnEndGameChoice(int choice);

    Step CurrentStep() const { return step_; }
    // Null once the outcome's cut-scene has run out.
    const CutScene* PlayingCutScene() const { return cutScene_.get(); }
    RwCamera* Camera() const { return camera_.get(); }
    // The end-of-game menu's panel; null while no menu is shown.
    const Widget* EndGameMenu() const { return endGameBox_.textPanel.get(); }
    // The menu's buttons are offered after a defeat in a campaign, until
    // a choice is made.
    bool OffersCampaignChoices() const { return campaignChoices_; }
    int ButtonFont() const { return font_; }

private:
    void StartCutScene(CutScene::Kind kind);
    void CarryCityWon();
    void ShowEndGameMenu();
    void AddChoiceButton(TextKey textId, int y, int choice);
    // The buttons' press: the choice is carried out by the next update,
    // outside the box's own mouse walk.
    void OnChoiceButton(int32_t choice);
    void AfterCutScene();
    void BackToTitle();

    std::unique_ptr<CutScene> cutScene_;
    Step step_ = Step::Done;
    WindowCameraOwner camera_;
    // The end-of-game menu is the box's text panel; the popup queue draws
    // the box and hands it the mouse.
    PopupBox endGameBox_;
    bool campaignChoices_ = false;
    int font_ = 0;
    int pendingChoice_ = -1;
};

// The program's story screen; null when there is none.
StoryScreen* FindStoryScreen();

// The session hands the outcome over through storyAdvance.
void Story_FillGameServices(GameServices& services);
