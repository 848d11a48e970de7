#pragma once
// The scene's doors: read from the scene files' companion XML, opened by
// the characters near them once per tick, held open or sped up by the
// mini-games, and a barrier the staff's walks take into account.

#include <string>
#include <vector>

#include "game/shop/shop_door.h"

class Actor;
class RWSfile;
class ShopScene;
struct RpWorld;

class ShopDoors {
public:
    // The shop file's doors, then the kitchen file's (shop_door_reader.cpp).
    void Read(RWSfile* shopFile, RpWorld* shopWorld, RWSfile* kitchenFile, RpWorld* kitchenWorld);
    void Clear() { doors_.clear(); }

    // Who is near which door, the passages the characters count, staff
    // stopped at the wrong side of a one-way door, each door opened, closed
    // or swung (its sound played by the scene).
    void Update(float dt, ShopScene* scene);
    // A slide or swing step of the door and of its linked leaf.
    void Move(ShopDoor* door, float dt, bool open);
    // A door has from in front and to behind it.
    bool Separate(const RwVec3& from, const RwVec3& to) const;
    // The character is near no door any more.
    void Forget(const Actor* actor);

    // A robbery or a rat siege keeps them open.
    void HoldOpen(bool held) { heldOpen_ = held; }
    bool HeldOpen() const { return heldOpen_; }
    // The robbers' doors slide faster.
    void SetSpeedFactor(float factor) { speedFactor_ = factor; }
    float SpeedFactor() const { return speedFactor_; }

    const std::vector<ShopDoor>& List() const { return doors_; }
    bool Empty() const { return doors_.empty(); }
    // The door whose clump bears the name, null when none.
    ShopDoor* Find(const char* name);

private:
    friend class ShopSceneTestSeam;

    // A character near a door, collected anew by every update.
    struct DoorPair {
        Actor* actor;
        ShopDoor* door;
    };
    void CollectPairs(const ShopScene& scene);
    void AddPairs(Actor* actor);
    const ShopDoor* FirstDoorNear(const Actor* actor) const;
    void StepPasses(const ShopScene& scene);
    static void Pass(Actor* actor, const ShopDoor* door);
    void UpdateDoor(ShopDoor* door, float dt, ShopScene* scene);
    // The leaf's own slide or swing step, its linked leaf left alone.
    void Step(ShopDoor* door, float dt, bool open) const;
    void ReadFrom(RWSfile* file, RpWorld* source, bool readRadius,
                  std::vector<std::string>* linkNames);
    void Link(const std::vector<std::string>& linkNames);

    std::vector<ShopDoor> doors_;
    float speedFactor_ = 1.0f;
    bool heldOpen_ = false;
    // Reused by every update.
    std::vector<DoorPair> pairs_;
    std::vector<const ShopDoor*> movedLeaves_;
};
