#pragma once

// The story screen (screen 14, mode 8): when a game ends it plays the
// outcome's cut-scene, then carries out what follows: the country map for
// the next campaign city, the title, or after a campaign defeat a menu to
// replay the city, restart the campaign or quit to the title.

#include <memory>

#include "framework/app/screen.h"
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
    static constexpr int kCampaignCities = 3;
    static constexpr int kReplayText = 8448;
    static constexpr int kRestartText = 8449;
    static constexpr int kQuitText = 8450;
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

    std::unique_ptr<CutScene> cutScene;
    Step step = Step::Done;
    RwCamera* camera = nullptr;
    // The end-of-game menu is the box's text panel; the popup queue draws
    // the box and hands it the mouse.
    PopupBox endGameBox;
    int campaignChoice = -1;
    int font = 0;

private:
    void StartCutScene(CutScene::Kind kind);
    void CarryCityWon();
    void ShowEndGameMenu();
    void AddChoiceButton(int textId, int y, int choice);
    // The buttons' press: the choice is carried out by the next update,
    // outside the box's own mouse walk.
    void OnChoiceButton(int32_t choice);
    void AfterCutScene();
    void BackToTitle();

    int pendingChoice_ = -1;
};

// The program's story screen; null when there is none.
StoryScreen* FindStoryScreen();

// The session hands the outcome over through storyAdvance.
void Story_FillGameServices(GameServices& services);
