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
    static constexpr int32_t kPanelSize = 512;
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
    virtual void SetParticipant(Zinnet* girl) { participant = girl; }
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

    ShopScene* shop = nullptr;
    Zinnet* participant = nullptr;
    float fade = 0.0f;
    PopupBox box;
    uint8_t savedShopFlag = 0;
    std::vector<std::unique_ptr<Actor>> actors;
    RwXformMatrix cameraMatrix{};
    RwXformMatrix introCameraMatrix{};
    // Owned; null before it opens and once continue was pressed.
    NinePanel* howTo = nullptr;
    TextButton* continueButton = nullptr;  // the panel's child
    int font = 0;
};

// The application's total time, the games' clock; 0 without one.
float MiniGames_Now();
// The processor's default rounding: halves to even.
int RoundToInt(float value);
// A direction of three draws of the mini-games' generator.
RwVec3 RandomUnitVector();
