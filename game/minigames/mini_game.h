#pragma once
// What every mini-game shares: its shop and the girl who plays, the fade to
// black, its one message box, the characters it runs and deletes, its
// camera placements and the how-to panel with its continue button; and the
// helpers the games draw and place their cameras with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/ui/popup_box.h"
#include "game/minigames/how_to_layout.h"

class Actor;
class KeyboardDevice;
class MouseDevice;
class NinePanel;
class ShopScene;
class TextButton;
class Zinnet;
struct RwCamera;

class MiniGameFrame {
public:
    static constexpr int32_t kPanelSize = kHowToPanelSize;
    static constexpr float kBarAspect = 0.53846157f;
    static constexpr float kBarGrowTime = 2.0f;

    MiniGameFrame();
    virtual ~MiniGameFrame();
    MiniGameFrame(const MiniGameFrame&) = delete;
    MiniGameFrame& operator=(const MiniGameFrame&) = delete;

    // Builds the game's models, textures, sounds and font; each game calls
    // it itself when its intro box is ticked.
    virtual bool SetUp(bool build);
    virtual bool Update(float dt) = 0;
    virtual bool Render() = 0;
    // Releases the font, takes the characters out of their worlds and
    // deletes them, deletes the panel and forgets the shop.
    virtual bool CleanUp();
    virtual void SetParticipant(Zinnet* girl) { participant_ = girl; }
    virtual bool OnKey(KeyboardDevice* keyboard, int key, bool down);
    virtual bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // True in the game's final state: the host ends it.
    virtual bool IsFinished() = 0;

    // The how-to panel centred in the window, its continue button hidden
    // until the game shows it, the camera cleared with the panel drawn once,
    // the panel font loaded and the notification sting played.
    void InitInstructionsScreen(const char* texture, RwCamera* camera);
    // The continue button's click: the panel (and its button) go.
    void CloseInstructions(int32_t unused);
    bool CentreInstructions();
    // The panel, then the text in white wrapped at 280 pixels inside it.
    void DrawPanelText(const std::u16string& text);
    // Black bars above and below a picture of the window width's aspect,
    // growing over the first 2 s after start.
    void DrawLetterbox(RwCamera* camera, float startTime);
    // Raises the fade by 255 over `seconds` of frame time and draws it; true
    // once opaque. The fade never falls again.
    bool FadeOut(RwCamera* camera, float seconds);
    static void ClearCameraToBlack(RwCamera* camera);
    // The frame's own matrix orthonormalised and applied again, so its world
    // matrix is recomputed.
    static void RefreshCameraFrame(RwCamera* camera);
    // Between the shop's first two doors at the girl's height, looking
    // sideways into the shop towards "smacker"; nothing with fewer doors.
    void PlaceCameraAtSmacker();
    // Straight down from above the girl, in front of the smacker camera.
    void PlaceIntroCamera();
    void UpdateActors(float dt);
    // The girl stops; the shop's customers become the game's, the rest of
    // the shop's characters go back to their posts.
    void ResetParticipantAndShop();

    // The shop the game is played in; null for the game over the city.
    ShopScene* Scene() const { return shop_; }
    void SetScene(ShopScene* scene) { shop_ = scene; }
    Zinnet* Participant() const { return participant_; }
    // The game's one message box.
    PopupBox& Box() { return box_; }
    const PopupBox& Box() const { return box_; }
    // The shop's mini-game flag as the launch found it, written back at the end.
    uint8_t SavedShopFlag() const { return savedShopFlag_; }
    void RememberShopFlag(uint8_t flag) { savedShopFlag_ = flag; }
    // The characters the game owns: the shop's customers handed over.
    const std::vector<std::unique_ptr<Actor>>& Actors() const { return actors_; }
    // Where PlaceCameraAtSmacker and PlaceIntroCamera put the camera.
    const RwXformMatrix& SmackerCameraMatrix() const { return cameraMatrix_; }
    const RwXformMatrix& IntroCameraMatrix() const { return introCameraMatrix_; }
    // The how-to panel and its continue button; null before it opens and
    // once continue was pressed.
    NinePanel* HowTo() const { return howTo_; }
    TextButton* ContinueButton() const { return continueButton_; }
    bool InstructionsOpen() const { return howTo_ != nullptr; }
    int PanelFont() const { return font_; }

protected:
    std::vector<std::unique_ptr<Actor>>& OwnedActors() { return actors_; }
    // The panel's continue button, hidden until the game is ready to go on.
    void ShowContinueButton();

private:
    ShopScene* shop_ = nullptr;
    Zinnet* participant_ = nullptr;
    float fade_ = 0.0f;
    PopupBox box_;
    uint8_t savedShopFlag_ = 0;
    std::vector<std::unique_ptr<Actor>> actors_;
    RwXformMatrix cameraMatrix_{};
    RwXformMatrix introCameraMatrix_{};
    // Owned; null before it opens and once continue was pressed.
    NinePanel* howTo_ = nullptr;
    TextButton* continueButton_ = nullptr;  // the panel's child
    int font_ = 0;
};

// The application's total time, the games' clock; 0 without one.
float MiniGames_Now();
// The processor's default rounding: halves to even.
int RoundToInt(float value);
// A direction of three draws of the mini-games' generator.
RwVec3 RandomUnitVector();
