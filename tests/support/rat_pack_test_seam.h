#pragma once
// Situations of the rat siege's pack that play would take long to reach: a
// rat caught in a state between two piles, already past its hop decision
// at a point, its timer started now or nearly faded; piles busy or left
// out; a count of rats left to kill.

#include <memory>
#include <utility>

#include "framework/scene/scene_model.h"
#include "game/minigames/rat_siege_rats.h"

class RatPackTestSeam {
public:
    // Null when the rat file gives no model.
    static SiegeRat* RatBetweenPiles(RatPack& pack, int from, int to, SiegeRat::State state,
                                     RpWorld* world) {
        auto rat = std::make_unique<SiegeRat>(&pack, 100 + int(pack.rats_.size()));
        if (!rat->Load(pack.ratFile_, pack.piles_[from].position_, pack.piles_[to].position_))
            return nullptr;
        rat->state_ = state;
        rat->EnterWorld(world);
        rat->model_->Update(0.0f);
        pack.rats_.push_back(std::move(rat));
        return pack.rats_.back().get();
    }
    static void CaughtInState(SiegeRat& rat, SiegeRat::State state) { rat.state_ = state; }
    static void TimerStartedNow(SiegeRat& rat) { rat.timerStart_ = RatClock(); }
    // Its hop already decided against, standing at that point.
    static void OnItsWayAt(SiegeRat& rat, const RwVec3& at) {
        rat.hopDecided_ = true;
        rat.frame_.pos = at;
    }
    static void FadedTo(SiegeRat& rat, int32_t alpha) {
        rat.state_ = SiegeRat::State::kFading;
        rat.alpha_ = alpha;
    }
    static void InTheOpen(SiegeRat& rat, bool open) { rat.sheltered_ = !open; }

    static void EveryPileIdle(RatPack& pack) {
        for (TrashPile& pile : pack.piles_) pile.state_ = TrashPile::State::kIdle;
    }
    static void PileRustling(RatPack& pack, int pile) {
        pack.piles_[pile].state_ = TrashPile::State::kRustling;
    }
    // The pile's model, taken away until it is put back.
    static std::unique_ptr<SceneModel> LeavePileOut(RatPack& pack, int pile) {
        return std::move(pack.piles_[pile].model_);
    }
    static void PutPileBack(RatPack& pack, int pile, std::unique_ptr<SceneModel> model) {
        pack.piles_[pile].model_ = std::move(model);
    }

    static void LeaveRatsToKill(RatPack& pack, int32_t left) { pack.ratsLeft_ = left; }
};
