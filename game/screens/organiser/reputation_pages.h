#pragma once

// The two reputation pages. The player's (0x8002) shows the overall
// reputation, a bar pair per shop site (own shop green, rival red), the
// current shop's verdict counts and a box of its customers' comments, which
// it takes out of the shop while it is on top. The competitors' (0x8003)
// sets the player's bar beside one bar and icon per rival.

#include <array>
#include <cstdint>
#include <memory>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/pda_page.h"
#include "game/model/text_ids.h"

class TextPanel;

class PlayerReputationPage : public PdaPage {
public:
    static constexpr TextKey kCommentText{18432};
    static constexpr TextKey kNumberText{TextId::kInteger};
    static constexpr int kMostComments = 20;
    // Bar lengths in pixels.
    static constexpr int32_t kOverallBar = 443;
    static constexpr int32_t kSiteBarScale = 114;
    static constexpr int32_t kLongestSiteBar = 118;

    PlayerReputationPage();
    ~PlayerReputationPage() override;

    int GetID() override;
    bool Cleanup() override;
    // Takes the current shop's comments into the box, unless a popup box is
    // open or there is no box.
    bool Update(float dt) override;
    bool Render() override;
    // The first activation with an animation makes the box, the icon and
    // the font; a failed load answers false and makes none of them.
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Empties the box; nothing before the page was first shown.
    void ClearComments();

    // Width of the overall bar and green of its right end for a ratio.
    static int32_t OverallWidth(float ratio);
    static uint8_t OverallGreen(float ratio);
    static int32_t SiteBarWidth(float reputation, float cap);

    // The comments box, none before the first showing or after a clean-up.
    const TextPanel* Comments() const { return comments_.get(); }
    const RwTex* ShopIcon() const { return shopIcon_.get(); }

private:
    void DrawOverall() const;
    void DrawSites() const;
    void DrawFigures() const;

    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void Competitors(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    std::unique_ptr<TextPanel> comments_;
    TextureOwner shopIcon_;
    int siteFont_ = 0;
};

class CompetitorReputationPage : public PdaPage {
public:
    static constexpr int kRivalIcons = 4;

    CompetitorReputationPage();
    ~CompetitorReputationPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Render() override;
    // Missing icons are tried again at every activation.
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // A rival's bar width and the green of its right end (held to 255).
    static int32_t RivalWidth(float reputation);
    static uint8_t RivalGreen(float reputation);

private:
    void DrawRivals() const;

    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    std::array<TextureOwner, kRivalIcons> icons_;
};
