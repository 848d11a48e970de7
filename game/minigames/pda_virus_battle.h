#pragma once

// The rules of the shooting game the organiser virus plays: the screen
// painted column by column, then the cannon along the bottom against the
// pirate ship and its formation of 24 targets. Positions are window pixels
// of the sprites' top-left corners; the 800 x 600 organiser picture is
// centred in the window. No drawing and no engine: the game draws what
// this holds.

#include <cstdint>
#include <span>
#include <vector>

class VirusBattle {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 3;
    static constexpr int kTargets = kColumns * kRows;
    // The painted screen: column offsets from the picture's left edge, and
    // the height down to which a column grows.
    static constexpr int kFirstColumn = 61;
    static constexpr int kColumnOffsets = 85;
    static constexpr int kColumnTop = 54;
    static constexpr int kColumnBottom = 506;

    // Entity kinds; each is also its texture's index.
    enum Kind : int32_t { kColumn = 0, kExplosion = 2, kShipShot = 4, kCannonShot = 5 };

    struct Target {
        float x = 0.0f;
        float y = 0.0f;
        bool alive = true;
    };
    struct Entity {
        int32_t kind = kExplosion;
        float x = 0.0f;
        float y = 0.0f;
        float speed = 0.0f;  // px/s downward; a column's growth per frame
        int32_t countdown = 0;
    };
    struct Mover {
        float x = 0.0f;
        float y = 0.0f;
        float speed = 0.0f;  // px/s
    };
    // A draw of the engine's random numbers.
    using Draw = uint32_t (*)();

    // The play's start for a window of that size: ship, cannon, formation,
    // no entities.
    void Start(int windowWidth, int windowHeight);
    // The painting's start: every column offset waiting, none drawn.
    void StartPainting();
    // One frame of painting; false once every column has reached the bottom,
    // when the columns are gone.
    bool Paint(float dt, Draw draw);
    // One frame of play: cooldowns, the ship's fire and course, the cannon,
    // the formation, the entities.
    void Play(float dt, Draw draw);
    // 0 while play goes on, 1 won (the ship sunk), 2 lost (no lives left or
    // the formation landed).
    int Outcome() const;

    // Keys of the play (DirectInput codes); false for other keys.
    bool OnKey(int key, bool down);

    float Left() const { return centreX_ - 400.0f; }
    float Top() const { return centreY_ - 300.0f; }

    std::span<const Target, kTargets> Targets() const { return targets_; }
    const std::vector<Entity>& Entities() const { return entities_; }
    const std::vector<int32_t>& ColumnOffsets() const { return columnOffsets_; }
    const Mover& Ship() const { return ship_; }
    const Mover& Cannon() const { return cannon_; }
    float FormationTop() const { return formationTop_; }
    float FormationSpeed() const { return formationSpeed_; }
    int32_t DescentsPending() const { return descentsPending_; }
    float FireCooldown() const { return fireCooldown_; }
    float ShipFireTimer() const { return shipFireTimer_; }
    int32_t ShipHealth() const { return shipHealth_; }
    int32_t Lives() const { return lives_; }
    int32_t Score() const { return score_; }

private:
    void MoveShip(float dt, Draw draw);
    void MoveFormation(float dt);
    void MoveEntities(float dt);
    // The shot at (x, y) against the formation's grid: true when it killed
    // a target.
    bool HitTarget(float x, float y);
    void Fire();

    friend class VirusBattleTestSeam;

    float centreX_ = 400.0f;
    float centreY_ = 300.0f;
    Target targets_[kTargets];
    // The grid a shot is tested against; it moves on with the targets.
    float formationX_ = 0.0f;
    float formationTop_ = 0.0f;
    float leftBound_ = 0.0f;
    float rightBound_ = 0.0f;
    float formationSpeed_ = 70.0f;
    int32_t descentsPending_ = 0;
    bool landed_ = false;
    std::vector<int32_t> columnOffsets_;
    std::vector<Entity> entities_;
    float fireCooldown_ = 0.0f;  // also the painting's column timer
    float shipFireTimer_ = 4.0f;
    Mover ship_;
    int32_t shipHealth_ = 4;
    float shipPause_ = 0.0f;
    Mover cannon_;
    int32_t lives_ = 3;
    int32_t score_ = 0;
};
