#pragma once
// The effects engine reopened with texture anisotropy and the framework's
// records, for the scene-file, companion-XML, texture-list and style-guide
// targets and their seeds; the input folder is also the current folder,
// where companion files are read.

#include <cstdint>
#include <vector>

namespace fuzz {

// Starts the engine and reopens it on the first call; later calls do nothing.
void StartSceneEngine();

// A scene of every kind the walk files: a texture list and dictionary (when
// asked for), a
// world, clumps in nested groups (one of named frames with a light and a
// camera, one of locators), a curve; for the scene seeds and as the scene
// the companion target's files are applied to.
std::vector<uint8_t> RoomScene(bool withTextures);

}  // namespace fuzz
