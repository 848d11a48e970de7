#pragma once
// Situations of a robbery that play would take long to reach: the robbers
// called off, a plate charged and aimed, a till and a tally as play ends, a
// route of the test's own, the plates used up, the game over.

#include <cstdint>
#include <utility>

#include "game/minigames/robbery.h"

class RobberyTestSeam {
public:
    static void CallOffTheRobbers(Robbery& game) { game.robbersToCome_ = 0; }
    static void ChargeThePlate(Robbery& game, float charge) { game.charge_ = charge; }
    static void AimAt(Robbery& game, const RwVec3& point) { game.aimPoint_ = point; }
    static void LeaveInTheTill(Robbery& game, int32_t till) { game.till_ = till; }
    static void RunOutOfPlates(Robbery& game) { game.platesLeft_ = 0; }
    // No robber left to come, and the tally play ends with.
    static void EndPlayWith(Robbery& game, int32_t till, int32_t escaped, int32_t score,
                            int32_t stolen) {
        game.robbersToCome_ = 0;
        game.till_ = till;
        game.escaped_ = escaped;
        game.score_ = score;
        game.stolen_ = stolen;
    }
    static void UseRoute(Robbery& game, RobberyRoute route) { game.route_ = std::move(route); }
    static void Finish(Robbery& game) { game.state_ = Robbery::State::kFinished; }
    // In play with these robbers, charge and plates on the display.
    static void PlayShowing(Robbery& game, int32_t robberTotal, int32_t robbersToCome, float charge,
                            int32_t platesLeft) {
        game.state_ = Robbery::State::kPlay;
        game.robberTotal_ = robberTotal;
        game.robbersToCome_ = robbersToCome;
        game.charge_ = charge;
        game.platesLeft_ = platesLeft;
    }
    static int HudFont(const Robbery& game) { return game.hudFont_; }
};

// A robber's steps that his route would take long to reach.
class RobberTestSeam {
public:
    // Arrived where he was going: the next update chooses his next stop.
    static void Arrive(Robber& robber) { robber.targetPending_ = false; }
    // Standing where he is, done with any walk along the route.
    static void StandStill(Robber& robber) {
        robber.targetPending_ = false;
        robber.sequence_ = Robber::Sequence::kHoldUpDone;
    }
    // Out of the door with whatever he holds, the next update sees.
    static void ReachTheExit(Robber& robber) {
        robber.escaped_ = true;
        robber.targetPending_ = true;
    }
};
