/*
 * Populates one loaded city with sun, traffic, pedestrians, airliners, trains and boats. InitCar
 * looks up splines in the city file and sets movers on them, Update advances the movers by time
 * scaled with the game speed, and Render draws the sun, the walkers and the boat wakes. Airliner
 * and train models are clones added to the world, while boats borrow models the scene already
 * holds. Release tears it all down and clears the state for the next load.
 */
#include "game/city/ambient_life.h"

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_curves.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/city/city_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

// Indexed by city id through Background, so the order must follow the ids.
constexpr RwColour32 kBackgrounds[SKCity::kCities] = {
    {239, 243, 221, 255}, {210, 233, 255, 255}, {171, 172, 176, 255}};

constexpr char kPlaneFile[] = "Cities/Models/obj_city_plane.rws";
constexpr char kAirlinerPath[] = "Airliner Spline";
constexpr char kAirliner[] = "airliner";
constexpr float kAirlinerSpeed = 0.005f;
// A third apart; all airliners share one speed, so none is set to catch up with another.
constexpr float kAirlinerStarts[SKCar::kAirliners] = {0.0f, 0.33333334f, 0.6666667f};

constexpr char kTrainFile[] = "Cities/Models/obj_city_train.rws";
constexpr char kTrainPath[] = "Train Line Spline";
constexpr float kRailSpacing = 10.0f;
constexpr float kTrainSpeed = 0.01f;
constexpr float kLongGap = 0.0038f;  // after the engine and the last carriage but one
constexpr float kShortGap = 0.0028f;
constexpr float kTrainGap = 0.25f;

constexpr char kSunPath[] = "sunspline";
constexpr char kWakeTexture[] = "cities/textures/tx8_boat_wake";
constexpr float kWakeInterval = 0.1f;
constexpr float kRandomScale = 1.0f / 65535.0f;

constexpr int32_t kWakeVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;

RpCurve* Spline(const SKCar::SplineTable& splines, const std::string& name) {
    const auto entry = splines.find(name);
    return entry == splines.end() ? nullptr : entry->second;
}

// A clone of the file's clump of that name added to the world; null (no
// model) when the file lacks it.
RpClump* CloneInto(RpWorld* world, const RWSfile* file, const char* name) {
    RpClump* source = file->FindClump(name);
    RpClump* clone = source ? RpClump_Clone(source) : nullptr;
    if (clone) RpWorld_AddClump(world, clone);
    return clone;
}

// Evaluates the curve once so that the mover has a position before its first step. Callers check
// the path beforehand; the clump may be null when the file lacks the model.
PathMover MoverAt(RpCurve* path, float t, float speed, RpClump* clump) {
    PathMover mover;
    mover.speed = speed;
    mover.clump = clump;
    mover.t = t;
    mover.path = path;
    RpCurve_Evaluate(path, RP_CURVE_LINEAR, t, &mover.position, nullptr);
    return mover;
}

// The movers hold plain pointers, so clearing the vector alone would leave the clones in the
// world.
void DestroyClones(std::vector<PathMover>& movers) {
    for (PathMover& mover : movers) DestroyClumpInWorld(mover.clump);
    movers.clear();
}

uint32_t Random16() { return RpRandGen_Next() & 0xFFFFu; }
float RandomSign() { return (RpRandGen_Next() & 1u) ? -1.0f : 1.0f; }

// Without a session the factor is 1, and the city moves at normal speed.
float ScaledSeconds(float dt) {
    const GameSession* session = GetGame().session.get();
    return dt * (session ? session->GetSpeedFactor() : 1.0f);
}

RwColour32 Background(const SKCity* city) {
    const Company* company = GetGame().company.get();
    // The company's city takes precedence over the city passed in; an id outside the table falls
    // back to entry 0.
    int32_t id = company && company->GetCity() ? company->GetCity()->GetId() : city->CityIndex();
    if (id < 0 || id >= SKCity::kCities) id = 0;
    return kBackgrounds[id];
}

}  // namespace

SKCar::~SKCar() { Release(); }

void SKCar::InitCar(SKCity* owner, RWSfile* cityFile, RwCamera* cityCamera) {
    camera_ = cityCamera;
    city_ = owner;
    RpWorld* world = owner && cityFile ? owner->World() : nullptr;
    // Without an owner, file or world, set-up ends here with the camera and city stored and no
    // movers made.
    if (!world) return;
    sun_.SetBackgroundColour(Background(owner));
    if (MainFramework* app = GetApplication()) app->clearColour = sun_.BackgroundColour();
    const SplineTable& splines = cityFile->curveMap;
    sun_.Init(world, Spline(splines, kSunPath));
    // Roads and cars come before the pedestrians, whose Init is handed the traffic.
    BuildRoads();
    CreateCars(world);
    CreatePedestrians(splines);
    CreateAirliners(world, splines);
    CreateTrains(world, splines);
    CreateBoats(splines);
}

void SKCar::BuildRoads() { traffic_.BuildRoads(city_->CityIndex(), &city_->Ground()); }

void SKCar::CreateCars(RpWorld* world) { traffic_.CreateCars(world); }

void SKCar::CreatePedestrians(const SplineTable& splines) {
    pedestrians_.Init(&city_->Ground(), camera_, splines, traffic_);
}

void SKCar::UpdateCars(float dt) { traffic_.Update(dt); }

void SKCar::UpdatePedestrians(float dt) { pedestrians_.Update(dt); }

void SKCar::CreateAirliners(RpWorld* world, const SplineTable& splines) {
    RWSfile* file = RWSfile::Load(kPlaneFile, 0);
    if (!file) return;
    if (RpCurve* path = Spline(splines, kAirlinerPath)) {
        airliners_.reserve(kAirliners);
        for (float start : kAirlinerStarts)
            airliners_.push_back(
                MoverAt(path, start, kAirlinerSpeed, CloneInto(world, file, kAirliner)));
    }
    // Reached without a flight path too, so the load above is matched by one release.
    file->Release();
}

void SKCar::CreateTrains(RpWorld* world, const SplineTable& splines) {
    RpCurve* line = Spline(splines, kTrainPath);
    if (!line) return;
    // The carriages run on this resampled copy, not on the file's curve, and keep plain pointers
    // to it, so it must outlive them.
    trainLine_.reset(ResampleCurve(line, kRailSpacing));
    if (!trainLine_) return;
    RWSfile* file = RWSfile::Load(kTrainFile, 0);
    if (!file) return;
    trainCars_.reserve(kTrains * kCarsPerTrain);
    float t = 0.0f;
    for (int32_t train = 0; train < kTrains; ++train) {
        for (int32_t car = 0; car < kCarsPerTrain; ++car) {
            // The name depends on the carriage alone: all trains are cloned from the same models,
            // train00 to train08, and differ in their place on the line.
            const std::string name = "train0" + std::to_string(car);
            trainCars_.push_back(
                MoverAt(trainLine_.get(), t, kTrainSpeed, CloneInto(world, file, name.c_str())));
            // A train adds nine gaps, one after its last carriage included: 2 * 0.0038 + 7 *
            // 0.0028 = 0.0272. With kTrainGap the trains start at 0, 0.2772, 0.5544 and 0.8316,
            // and the very last carriage stands at 0.856, so t stays below 1.
            t += (car == 0 || car == kCarsPerTrain - 2) ? kLongGap : kShortGap;
        }
        t += kTrainGap;
    }
    file->Release();
}

void SKCar::CreateBoats(const SplineTable& splines) {
    boatPaths_.clear();
    // Numbers are tried from 1 until one is missing: with boatspline1, 2 and 4, the last is not
    // found.
    for (int32_t n = 1;; ++n) {
        RpCurve* path = Spline(splines, "boatspline" + std::to_string(n));
        if (!path) break;
        boatPaths_.push_back(path);
    }
    // Each boat needs the path of its own number.
    for (size_t n = 1; n <= boatPaths_.size(); ++n) {
        const std::string name = "boat" + std::to_string(n);
        RpClump* clump = nullptr;
        // The clump belongs to the scene and is not cloned, which is why Release clears the boats
        // without destroying their models. If a name occurs twice, the last match wins.
        for (const auto& model : city_->Scene().Models()) {
            const char* named = model->clump ? GetClumpName(model->clump) : nullptr;
            if (named && name == named) clump = model->clump;
        }
        // The first number without a model ends the search, so there may be fewer boats than
        // paths.
        if (!clump) break;
        Boat boat;
        boat.clump = clump;
        boat.path = boatPaths_[n - 1];
        // The random part adds at most 65535 * 7.629511e-8 = 0.005, so speeds run from 0.005 to
        // 0.01.
        boat.speed = kAirlinerSpeed + float(Random16()) * 7.629511e-8f;
        boat.t = float(Random16()) * kRandomScale;
        RpCurve_Evaluate(boat.path, RP_CURVE_LINEAR, boat.t, &boat.position, nullptr);
        // Between 10 and 50, as 65535 * 0.0006103609 is 40.
        boat.swayLimit = 10.0f + float(Random16()) * 0.0006103609f;
        // The sign is drawn in a statement of its own because C++ leaves the order of calls inside
        // one expression open, and both calls advance the same generator.
        const float rateSign = RandomSign();
        boat.swayRate = 1.0f + rateSign * float(Random16()) * 0.00006103609f;
        const float swaySign = RandomSign();
        // Starts anywhere between -swayLimit and swayLimit.
        boat.sway = swaySign * float(Random16()) * boat.swayLimit * kRandomScale;
        boats_.push_back(boat);
    }
    if (!boats_.empty()) wakeRaster_.reset(RwTex_Read(kWakeTexture, nullptr));
}

void SKCar::Update(float dt) {
    const float scaled = ScaledSeconds(dt);
    UpdateCars(scaled);
    UpdatePedestrians(scaled);
    for (PathMover& airliner : airliners_) PathMover_Step(airliner, scaled);
    for (PathMover& car : trainCars_) PathMover_Step(car, scaled);
    const MainFramework* app = GetApplication();
    UpdateBoats(scaled, app ? app->totalTime : 0.0f);
    sun_.Update(dt);
}

void SKCar::UpdateBoats(float scaledDt, float runningTime) {
    if (boats_.empty()) return;
    // One timer serves all boats, so they record wake points in the same step. It restarts at the
    // full interval whatever the overshoot: a step of 0.5 records one point, not five.
    wakeTimer_ -= scaledDt;
    const bool record = wakeTimer_ <= 0.0f;
    if (record) wakeTimer_ = kWakeInterval;
    for (Boat& boat : boats_) Boat_Step(boat, scaledDt, record, runningTime);
}

void SKCar::Render(RwCamera* renderCamera) {
    sun_.Render(renderCamera);
    pedestrians_.Render();
    RenderWakes();
}

void SKCar::RenderWakes() {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!layer || boats_.empty()) return;
    // Additive blending: the wake's colour, weighted by its alpha, is added to the picture. Depth
    // is tested but not written, so geometry in front hides the wakes while overlapping wakes do
    // not cut each other out.
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_ONE);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_TEXTURE_RASTER,
                    RasterState(wakeRaster_ ? wakeRaster_->surface : nullptr));
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
    for (const Boat& boat : boats_) {
        const int32_t n = boat.wake.Count();
        // A strip needs two points to span anything, so a boat that has just started draws no
        // wake.
        if (n < 2) continue;
        uint16_t* indices = nullptr;
        RwInstantVertex* vertices =
            layer->AllocIndexedVertices(RW_PRIM_TRIANGLE_STRIP, WakeStrip_Vertices(n),
                                        WakeStrip_Indices(n), &indices, kWakeVertexFlags, nullptr);
        if (vertices && indices) WakeStrip_Build(boat.wake, vertices, indices);
    }
}

void SKCar::SetSunFlareEnabled(bool on) {
    if (SunFlare* flare = sun_.Flare()) flare->Enable(on);
}

void SKCar::Release() {
    pedestrians_.Release();
    traffic_.Release();
    DestroyClones(airliners_);
    DestroyClones(trainCars_);
    // Goes after the carriages, which point to this curve.
    trainLine_.reset();
    boats_.clear();
    boatPaths_.clear();
    wakeRaster_.reset();
    wakeTimer_ = 0.0f;
    sun_.Release();
    city_ = nullptr;
    camera_ = nullptr;
}
