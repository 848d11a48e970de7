#pragma once

// The road leaves its first slot's file under this name in the folder ctest
// runs it in; two runs' files are compared byte for byte.
inline constexpr char kRoadSaveCopy[] = "road_slot0.dat";
