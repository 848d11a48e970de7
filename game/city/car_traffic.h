#pragma once
// The cars of the road graph as plain records and their step: lanes driven
// at a quarter of a lane per scaled second, queues behind the car ahead,
// signals and the crossing walkers at junctions, turn paths across nodes.
// The owner clones the models and places their frames.

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/scene/cubic_spline.h"
#include "game/city/road_graph.h"

struct RpClump;

struct CityCar {
    RpClump* clump = nullptr;
    int32_t model = 0;  // the candidate model it was cloned from
    float t = 0.0f;     // on the lane, or on the turn path while turning
    bool go = true;
    RwVec3 lanePoint{};
    float stopTimer = 3.0f;  // scaled seconds since the car ahead stopped it
    RwXformMatrix matrix{};
    float speed = 0.25f;
    bool turning = false;
    float turnAngle = 0.0f;
    float laneOffset = 1.0f;
    int32_t exit = 0;          // slot of node driven
    int32_t arrivalExit = -1;  // slot of node leading back to previousNode; -1 none
    int32_t previousExit = 0;
    int32_t node = 0;
    int32_t previousNode = 0;
    CubicSpline turnPath;
};

inline constexpr int32_t kCarCount = 100;

// kCarCount cars spread along lanes of random nodes, each with a random
// model of modelCount; none without nodes with exits or without models.
std::vector<CityCar> PlaceCars(std::vector<RoadNode>* nodes, int32_t modelCount);
// One step of every car in index order, then of the signals.
void UpdateCars(std::vector<CityCar>* cars, std::vector<RoadNode>* nodes, float dt);
