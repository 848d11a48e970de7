#pragma once
// A franchise staff girl working in a shop: until her own duties exist, the
// staff base with her record's bones and animation playing.

#include "game/shop/worker.h"

class Zinnet : public Worker {
public:
    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(28); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(49); }
    RwXform* GetHandBone() override { return GetBoneXform(11); }
    RwXform* GetSecondBone() override { return GetBoneXform(32); }
    bool PlayNamedAnimation(const std::string& name, int32_t flags) override;
    void SetInWorld(RpWorld* destination, bool add) override;
};
