#pragma once

// The advertising page (0x8006): six slider knobs share the company's
// advertising budget over the city's first six shop sites, a lamp locks a
// channel, two buttons step the budget. The sites' spends follow the shares
// only when the page is left through its own navigation buttons.

#include <array>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/pda_page.h"
#include "game/model/text_ids.h"

class AdvertisingPage : public PdaPage {
public:
    static constexpr int kChannels = 6;
    // A knob travels this many units from its track's start.
    static constexpr float kTrackLength = 147.0f;
    static constexpr TextKey kShareText{TextId::kAmount};
    static constexpr TextKey kBudgetText{TextId::kInteger};

    AdvertisingPage();
    ~AdvertisingPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    // The animation and pictures are loaded at the first activation that
    // finds none; a failed load answers false.
    bool OnActivate(bool active) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Moves the channel's knob by dx units, the other unlocked shares giving
    // way so the shares never pass 1 together.
    void MoveKnob(int channel, float dx);
    // The budget buttons under the pointer (window pixels); whether one applied.
    bool StepBudgetAt(int x, int y);
    // Each site's spend becomes its channel's share of the budget.
    static void ApplyBudget();
    // The knob's left edge for a share (page units).
    static float KnobX(int channel, float share);

    struct Knob {
        float x = 0.0f, y = 0.0f;
    };
    const Knob& KnobOf(int channel) const { return knobs_[size_t(channel)]; }
    // The knob held, -1 for none.
    int DraggedKnob() const { return dragged_; }
    const RwTex* KnobTexture() const { return knobTexture_.get(); }

private:
    void PlaceKnobs();
    void ReleaseTextures();
    // Grabs the first knob under the pointer; whether one was.
    bool GrabKnob(int x, int y);
    void DrawTexts() const;

    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void Loans(Rt2dMessage*);
    void Accounts(Rt2dMessage*);
    template <int Channel>
    void ToggleLock(Rt2dMessage*);

    std::array<Knob, kChannels> knobs_;
    TextureOwner lampTexture_;
    TextureOwner knobTexture_;
    // -1: no knob held.
    int dragged_ = -1;
    float grabOffset_ = 0.0f;
    // Seconds until a held budget button repeats.
    float repeatDelay_ = 0.0f;
};
