#pragma once

// What the end-of-game story and the day-end newspaper read: the cut-scene
// scenes (a camera rig, an actor and the character's locator in the
// sell-out scene; the skinned character with its "Hips"; the Don's two
// scenes with rigs written out of name order), the stings, the paper and
// its pictures, and their texts. The city and final movies are written
// apart, for the program only.

#include <string>
#include <vector>

// The scene files and rigs' names the tests read too.
inline constexpr char kMkdataSellOutRig[] = "camera01";
inline constexpr char kMkdataSellOutActor[] = "sellout_sign";
inline constexpr float kMkdataSellOutSeconds = 2.0f;
inline constexpr const char* kMkdataDonRigs[2] = {"camera_b", "camera_a"};
inline constexpr float kMkdataDonRigSeconds = 1.0f;
inline constexpr float kMkdataDonWaterSeconds = 1.0f;
// The paper's ground and each picture's colour (R, G, B, A bytes).
inline constexpr uint32_t kMkdataPaperRgba = 0xF0ECE0FF;

bool Mkdata_WriteStoryData(const std::string& dir);
// The paper and its pictures alone.
bool Mkdata_WriteNewspaper(const std::string& dir);
// The cut-scene scene files alone.
bool Mkdata_WriteCutScenes(const std::string& dir);
// The sell-out scene and its character again, with parts left out.
struct MkdataSellOutParts {
    bool rig = true;
    bool locator = true;
    bool hips = true;
};
bool Mkdata_WriteSellOutScene(const std::string& dir, const MkdataSellOutParts& parts);
// One second each: "cut_seattle", "cut_la", "cut_ny" and "finalcut".
bool Mkdata_WriteStoryMovies(const std::string& dir);
std::vector<std::string> Mkdata_StoryTexts();
// A picture entry's colour: 1-4 the title pictures, 10 up the headlines'.
uint32_t Mkdata_NewspaperPictureRgba(int number);
