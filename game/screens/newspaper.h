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
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_camera.h"

class OggInterface;
struct GameServices;

class SKNewspaper : public Screen {
public:
    using RandomFn = uint32_t (*)();

    static constexpr const char* kEventsFile = "Zedizovo/events.xml";
    static constexpr const char* kPaperTexture = "Menus/City/city_newspaper";
    static constexpr const char* kPicturePrefix = "Menus/City/city_newspaper_pic";
    static constexpr const char* kTitleFont = "Misc/Textures/tx8_font_sylfaen21b2";
    static constexpr const char* kHeadlineFont = "Misc/Textures/tx8_font_arial13b1";
    static constexpr const char* kSting = "Music/Druvo/Stings/Newspaper";
    static constexpr TextKey kGoodNewsText{11266};
    static constexpr TextKey kBadNewsText{11267};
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
    static TextKey TitleText(int kind);
    // The picture entry of the headline at that index, -1 past the table.
    static int HeadlinePicture(int index);

    // The headlines' texts as the events file names them.
    const std::vector<std::u16string>& Headlines() const { return headlines_; }
    bool IsPaperShown() const { return shownPaper_; }
    // 0 while no paper is shown; grows to kSpinEnd as the paper spins in.
    float Spin() const { return spin_; }
    bool HoldsPaperTexture() const { return paperTexture_ != nullptr; }
    bool HoldsPicture(int entry) const { return pictures_[size_t(entry)] != nullptr; }
    // The front page, the snapshot and the trails held for a shown paper.
    int ComposedSurfaces() const;
    bool PlaysSting() const { return sting_ != nullptr; }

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
    std::vector<std::u16string> headlines_;
    TextureOwner paperTexture_;
    std::array<TextureOwner, kPictures> pictures_;
    SurfaceOwner paper_;
    SurfaceOwner snapshot_;
    std::array<SurfaceOwner, 3> trails_;
    bool shownPaper_ = false;
    float spin_ = 0.0f;
    int titleFont_ = 0;
    int headlineFont_ = 0;
    OggInterface* sting_ = nullptr;
    WindowCameraOwner camera_;  // the window's, for the spin
};

// The program's newspaper; null when there is none.
SKNewspaper* FindNewspaper();

// The session shows a paper and the views ask whether one is shown.
void Newspaper_FillGameServices(GameServices& services);
