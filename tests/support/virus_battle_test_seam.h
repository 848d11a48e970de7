#pragma once
// Situations of the virus's shooting game that play would take long to
// reach: a shot or explosion already flying, targets shot down, the fire
// cooling down, the ship holding its fire, a descent due, the last life or
// the ship's last hit, no score yet.

#include "game/minigames/pda_virus_battle.h"

class VirusBattleTestSeam {
public:
    static void InFlight(VirusBattle& battle, const VirusBattle::Entity& entity) {
        battle.entities_.push_back(entity);
    }
    static void TargetShotDown(VirusBattle& battle, int target) {
        battle.targets_[target].alive = false;
    }
    static void CoolingDownFor(VirusBattle& battle, float seconds) {
        battle.fireCooldown_ = seconds;
    }
    static void ShipHoldsFire(VirusBattle& battle) { battle.shipFireTimer_ = 100.0f; }
    static void DescentDue(VirusBattle& battle) { battle.descentsPending_ = 1; }
    static void OnTheLastLife(VirusBattle& battle) { battle.lives_ = 1; }
    static void ShipOnItsLastHit(VirusBattle& battle) { battle.shipHealth_ = 1; }
    static void NoScoreYet(VirusBattle& battle) { battle.score_ = 0; }
};
