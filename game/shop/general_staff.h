#pragma once
// A hired general staff member working in a shop: a counter server, an
// upkeep worker or, with a chef's model, a cook. GeneralStaffBase runs the
// duties (general_staff.cpp; the serving is the Worker's); GeneralStaff adds the model, its
// textures and its animations (general_staff_model.cpp).

#include <cstdint>
#include <string>

#include "framework/scene/resource_owners.h"
#include "game/shop/worker.h"

struct StaffDef;

class GeneralStaffBase : public Worker {
public:
    explicit GeneralStaffBase(StaffDef* record) : staffDef_(record) {}

    bool Update(float dt) override;
    // Breaks are for the girls: a break request is dropped.
    bool OnMessage(const ActorMessage* message) override;
    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(26); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(46); }
    int GetRosterNumber() override;
    RwXform* GetHandBone() override { return GetBoneXform(10); }
    // Reset with the staff id; the delivery skill speeds the animations.
    virtual bool InitFromRecord();
    ServingRules GetServingRules() const override;
    // The member's record, not owned; null without.
    StaffDef* Record() const { return staffDef_; }

private:
    void TakeRequests();
    void RunState(float dt);
    void WalkTaskStep();
    void OrderStep(float dt);
    void RefuseStep();
    void SpotStep();

    StaffDef* staffDef_ = nullptr;  // not owned
};

class GeneralStaff : public GeneralStaffBase {
public:
    static constexpr const char* kTextureFolder = "GeneralStaff/Textures/";

    // Owns the model texture.
    explicit GeneralStaff(StaffDef* record = nullptr, RwTex* texture = nullptr);
    ~GeneralStaff() override;

    std::u16string GetName() override;
    bool PlayNamedAnimation(const std::string& name, int32_t flags) override;
    void SetInWorld(RpWorld* destination, bool add) override;
    bool Release() override;
    const std::string& PlayingName() const override { return playingName_; }
    // The record's own texture on the body, owned; null when none.
    const RwTex* OverrideTexture() const { return overrideTexture_.get(); }
    // The model from the record's scene file, its root renamed, a frame named
    // by the roster number, the override texture on the body; false when the
    // model does not load.
    bool Init();
    bool InitFromRecord() override { return Init(); }
    // The thought pictures over the member, from the view's render.
    void DrawStatusIcons();

private:
    void ApplyOverrideTexture();

    std::string playingName_;       // the animation PlayNamedAnimation last started
    TextureOwner overrideTexture_;  // null when none
};
