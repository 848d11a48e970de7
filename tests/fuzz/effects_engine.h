#pragma once
// The engine reopened with the keyframe toolkit, material effects, UV
// animation and particle systems attached, for the targets and seeds of
// those plug-ins.

namespace fuzz {

// Starts the engine and reopens it with the effect plug-ins on the first
// call; later calls do nothing.
void StartEffectsEngine();

}  // namespace fuzz
