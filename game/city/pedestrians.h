#pragma once
// Walkers as plain records and their step. Graph walkers follow the
// sidewalks of the road graph, wait for their phase at junctions, cross
// the street and round corners on short paths of their own; path walkers
// stroll back and forth along a free path, pausing now and then. Each
// record begins with the billboard part its crowd's imposter draws.

#include <cstdint>
#include <vector>

#include "framework/scene/cubic_spline.h"
#include "framework/scene/imposter.h"
#include "game/city/road_graph.h"

struct RpCurve;

struct Pedestrian {
    ImposterRecord billboard{};  // first: the imposter reads it at the record's start
    CubicSpline ownPath;         // across a street or round a corner
    float sideOffset = 0.0f;     // from the followed line along the right vector
    float t = 0.0f;
    float pace = 0.0f;  // per scaled second; on a free path its sign is the direction
    bool walking = false;
    bool crossing = false;  // on ownPath at a node
    // Path walkers: seconds to the next pause or start; graph walkers: the
    // signed angle of the current turn in degrees.
    float timerOrAngle = 0.0f;
    int32_t previousNode = 0;
    int32_t node = 0;
    int32_t arrivalExit = -1;  // -1: the node holds no lane back
    int32_t exit = 0;          // -1 - p: a walker on free path p

    bool OnFreePath() const { return exit < 0; }
};

// Placement after the imposter registered the record (which resets its
// billboard part). False, nothing placed, without a node with exits.
bool PlaceGraphWalker(Pedestrian* walker, const std::vector<RoadNode>& nodes);
void PlaceFreePathWalker(Pedestrian* walker, int32_t pathCount);

// Shading by a grey level of the ground (255 off the ground image).
void ShadeWalker(Pedestrian* walker, uint8_t grey);
void UpdateFreePathWalker(Pedestrian* walker, const RpCurve* path, float dt);
void UpdateGraphWalker(Pedestrian* walker, std::vector<RoadNode>* nodes, float dt);
