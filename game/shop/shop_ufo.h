#pragma once
// The UFO visit of a shop: it fades in above the first robbery waypoint,
// hovers between the waypoints, and every so often captures the last
// customer of a staffed queue and beams it away, until the player pays it
// off or sends the chopper. What the view draws of it is the scene's
// visitProgress, abductionTimer (the capture, 0 to 2 s), beamProgress and
// GetUfoPosition.

namespace Ufo {
inline constexpr float kCaptureSeconds = 2.0f;
inline constexpr float kBeamRate = 2.5f;
inline constexpr float kFirstAttempt = 10.0f;
inline constexpr float kNextAttempt = 7.0f;
inline constexpr float kHoverHeight = 50.8f;
inline constexpr float kHoverSpeed = 15.24f;
inline constexpr int kPayCost = 500000;
inline constexpr int kChopperCost = 200000;
}  // namespace Ufo
