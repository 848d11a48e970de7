#pragma once

// The rules of the shooting game the organiser virus plays: the screen
// painted column by column, then the cannon along the bottom against the
// pirate ship and its formation of 24 targets. Positions are window pixels
// of the sprites' top-left corners; the 800 x 600 organiser picture is
// centred in the window. No drawing and no engine: the game draws what
// this holds.

#include <cstdint>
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

    float Left() const { return centreX - 400.0f; }
    float Top() const { return centreY - 300.0f; }

    float centreX = 400.0f;
    float centreY = 300.0f;
    Target targets[kTargets];
    // The grid a shot is tested against; it moves on with the targets.
    float formationX = 0.0f;
    float formationTop = 0.0f;
    float leftBound = 0.0f;
    float rightBound = 0.0f;
    float formationSpeed = 70.0f;
    int32_t descentsPending = 0;
    bool landed = false;
    std::vector<int32_t> columnOffsets;
    std::vector<Entity> entities;
    float fireCooldown = 0.0f;  // also the painting's column timer
    float shipFireTimer = 4.0f;
    Mover ship;
    int32_t shipHealth = 4;
    float shipPause = 0.0f;
    Mover cannon;
    int32_t lives = 3;
    int32_t score = 0;

private:
    void MoveShip(float dt, Draw draw);
    void MoveFormation(float dt);
    void MoveEntities(float dt);
    // The shot at (x, y) against the formation's grid: true when it killed
    // a target.
    bool HitTarget(float x, float y);
    void Fire();
};
