#pragma once
// "Misc/Talk.xml": the fallback morph tracks of the characters' speech.

#include <string>

// The track list for the animation named here.
inline constexpr char kMkdataTalkAnimation[] = "speak";

// Written with the project's XML writer; false when it cannot be.
bool Mkdata_WriteTalkDocument(const std::string& dir);
