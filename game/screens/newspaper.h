#pragma once

// The newspaper (screen 15, in the city and shop modes): at the end of a day
// on which a mercenary job made the news, a 640 x 480 front page (title and
// its picture by the news, one headline with its picture) spins in over a
// spinning, blurred picture of the game view, to a sting, until a click.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/screen.h"

class OggInterface;
struct GameServices;
struct RwCamera;
struct RwSurface;
struct RwTex;

class SKNewspaper : public Screen {
public:
    using RandomFn = uint32_t (*)();

    static constexpr const char* kEventsFile = "Zedizovo/events.xml";
    static constexpr const char* kPaperTexture = "Menus/City/city_newspaper";
    static constexpr const char* kPicturePrefix = "Menus/City/city_newspaper_pic";
    static constexpr const char* kTitleFont = "Misc/Textures/tx8_font_sylfaen21b2";
    static constexpr const char* kHeadlineFont = "Misc/Textures/tx8_font_arial13b1";
    static constexpr const char* kSting = "Music/Druvo/Stings/Newspaper";
    static constexpr int kGoodNewsText = 11266;
    static constexpr int kBadNewsText = 11267;
    static constexpr int kPictures = 25;
    static constexpr int kFirstHeadlinePicture = 10;
    static constexpr int kHeadlinePictures = 15;
    static constexpr int kPaperWidth = 640;
    static constexpr int kPaperHeight = 480;
    static constexpr int kSnapshotSide = 1024;
    static constexpr float kSpinEnd = 4.0f;
    static constexpr float kSpinRate = 3.0f;
    static constexpr float kSpinStart = 0.000001f;

    // random: the draws for the title picture and the headline (null: the
    // engine's generator).
    explicit SKNewspaper(RandomFn random = nullptr);
    ~SKNewspaper() override;

    int GetID() override { return ScreenId::Newspaper; }
    // Always true: what is missing draws nothing.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool) override { return true; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Composes and shows the paper for the news (1 good, 2 bad); a paper
    // that cannot be composed is not shown and the game time runs again.
    bool ShowPaper(int kind);
    // The same over a view and its camera (the view may be null: the
    // backdrop is the clear colour).
    bool ShowPaperOver(RwCamera* viewCamera, Screen* view, int kind);
    // The paper goes, the game time runs again, the sting stops and the
    // music resumes.
    void ClosePaper();

    // The title picture's entry and text of a kind (entry 0 and no text for
    // others), with the draw for kind 1.
    static int TitlePicture(int kind, uint32_t draw);
    static int TitleText(int kind);
    // The picture entry of the headline at that index, -1 past the table.
    static int HeadlinePicture(int index);

    std::vector<std::u16string> headlines;
    RwTex* paperTexture = nullptr;
    std::array<RwTex*, kPictures> pictures{};
    RwSurface* paper = nullptr;
    RwSurface* snapshot = nullptr;
    std::array<RwSurface*, 3> trails{};
    bool shownPaper = false;
    float spin = 0.0f;
    int titleFont = 0;
    int headlineFont = 0;
    OggInterface* sting = nullptr;
    RwCamera* camera = nullptr;  // the window's, for the spin

private:
    void ReleaseTextures();
    void DestroyPictures();
    bool ComposePaper(RwCamera* viewCamera, int kind);
    void DrawFrontPage(int kind);
    bool TakeSnapshot(RwCamera* viewCamera, Screen* view);
    bool MakeTrails(RwCamera* viewCamera);
    void RenderTrails(float width, float height);
    void StartSting();
    void StopSting();

    RandomFn random_;
};

// The program's newspaper; null when there is none.
SKNewspaper* FindNewspaper();

// The session shows a paper and the views ask whether one is shown.
void Newspaper_FillGameServices(GameServices& services);
