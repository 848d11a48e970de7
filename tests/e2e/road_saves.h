#pragma once

// The road leaves its slots' files under these names in the folder ctest
// runs it in: the first slot saved before the mini-games, the second after
// them. Two runs' files are compared byte for byte.
inline constexpr const char* kRoadSaveCopies[] = {"road_slot0.dat", "road_slot1.dat"};
// Beside each copy, where its records start: a line of offset and name each,
// so a difference is named by the record it falls in.
inline constexpr char kRoadRecordsSuffix[] = ".records";
