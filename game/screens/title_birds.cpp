// The title scene's seagulls: clones of one animated bird gliding backwards
// along the scene's bird splines, each a little to the side of its curve.

#include <cmath>
#include <new>
#include <string>

#include "engine/core/vector.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "game/screens/title_scene.h"

namespace {

constexpr char kBirdSplinePrefix[] = "birdspline";
constexpr char kFlight[] = "default";
constexpr float kSamePoint = 0.000001f;
constexpr float kBirdSize = 10.0f;
constexpr RwVec3 kBirdUp{0.0f, 1.0f, 0.0f};

// Normalising first drops whatever length the axis had, so the gull ends up at 10 times its
// model's size, the same anywhere along a curve.
RwVec3 Resized(const RwVec3& axis) {
    RwVec3 unit;
    RwVec3_Normalise(&unit, &axis);
    return RwVec3_Scale(unit, kBirdSize);
}

}  // namespace

// A point as good as the one kept before it is left out.
void TitleScene::BuildBirdSplines() {
    for (const auto& [name, curve] : run_.titleFile->curveMap) {
        if (name.compare(0, sizeof kBirdSplinePrefix - 1, kBirdSplinePrefix) != 0) continue;
        std::vector<RwVec3> points;
        for (int32_t i = 0; i < RpCurve_CountPoints(curve); ++i) {
            const RwVec3& point = curve->userPoints[i];
            if (!points.empty()) {
                // The step is measured from the last point kept, not the last one read, so tiny
                // steps in a row add up until one is long enough.
                const RwVec3 step = RwVec3_Sub(point, points.back());
                if (RwVec3_Length(&step) <= kSamePoint) continue;
            }
            points.push_back(point);
        }
        if (points.empty()) continue;
        run_.birdSplines.emplace_back();
        run_.birdSplines.back().BuildSmooth(points.data(), static_cast<int32_t>(points.size()),
                                            false);
    }
}

// No seagulls without a bird clump, its animation or a spline to fly on.
void TitleScene::BuildSeagulls() {
    RWSfile* file = run_.seagullFile;
    if (!file || file->clumps.empty() || file->animations.empty() || run_.birdSplines.empty())
        return;
    SceneModel bird;
    if (!bird.Init(file->clumps.back()) || !bird.AddAnim(kFlight, file->animations.back())) return;
    // The check above keeps this count above zero, which the remainder in the loop depends on.
    const auto splines = static_cast<uint32_t>(run_.birdSplines.size());
    for (int32_t i = 0; i < kSeagulls; ++i) {
        TitleSeagull seagull;
        seagull.animTime = 6.0f * Fraction();
        seagull.spline = static_cast<int32_t>(Draw() % splines);
        seagull.parameter = Fraction();
        seagull.lateral = 3.0f * (Fraction() - 0.5f);
        // In curve lengths per second: fractions of 0 and 1 give 0.01 and 0.06, so a lap takes
        // from 100 down to about 17 seconds.
        seagull.speed = 0.01f + 0.05f * Fraction();
        seagull.model.reset(bird.Clone());
        if (!seagull.model) continue;
        SceneModel::StartRequest flight;
        flight.name = kFlight;
        seagull.model->StartAnim(flight);
        if (run_.world) RpWorld_AddClump(run_.world, seagull.model->clump);
        run_.seagulls.push_back(std::move(seagull));
    }
}

void TitleScene::UpdateSeagulls(float dt) {
    for (TitleSeagull& seagull : run_.seagulls) {
        seagull.animTime += dt;
        seagull.parameter -= dt * seagull.speed;
        // One added lap is enough while a step is shorter than the whole curve: 0.01 - 0.03 =
        // -0.02 becomes 0.98.
        if (seagull.parameter < 0.0f) seagull.parameter += 1.0f;
        RwXformMatrix m;
        run_.birdSplines[seagull.spline].GetFrame(seagull.parameter, &m);
        // The shift must use the curve's own sideways axis, so it comes before the turn by 90
        // degrees, which moves that axis.
        m.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.right, seagull.lateral));
        RwXformMatrix_Rotate(&m, &kBirdUp, -90.0f, RW_COMBINE_PRE);
        m.right = Resized(m.right);
        m.up = Resized(m.up);
        m.at = Resized(m.at);
        // The axes were written directly, so the matrix has to be marked before the transform uses
        // it.
        RwXformMatrix_MarkChanged(&m);
        RwXform_Transform(seagull.model->clump->xform, &m, RW_COMBINE_REPLACE);
        // The gull keeps its own clock, so SetTime gets the full time and Update poses the model
        // without moving it on.
        seagull.model->SetTime(seagull.animTime);
        seagull.model->Update(0.0f);
    }
}
