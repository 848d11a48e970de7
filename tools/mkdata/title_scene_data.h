#pragma once
// The title's beach scene in sample data: a prelit world of sky and sand
// filling the camera's view, the camera, the sun, six bird splines low over
// the sand right of the girl (clear of the menu, the logo and the sky above
// the horizon), the banner's and the environment map's locators; the girl
// (a small skinned figure with two poses and a clothes drawable); the
// seagull; the road spline across the beach before the girl; the four car
// models with their locators, wheels and plates; the credits' sprite
// picture; the two engine loops.

#include <cstdint>
#include <string>

#include "tools/mkdata/palette.h"

inline constexpr char kMkdataTitleSceneFile[] = "Menus/TitleScreen/wld_titl_titlescreen.rws";
inline constexpr char kMkdataTitleGirlFile[] = "Menus/TitleScreen/wld_titl_girl.rws";
inline constexpr char kMkdataTitleSeagullFile[] = "Menus/TitleScreen/obj_titl_seagull.rws";
inline constexpr char kMkdataTitleCarSplineFile[] = "Menus/TitleScreen/obj_titl_carspline.rws";
inline constexpr char kMkdataTitleCarsFile[] = "Misc/Models/obj_cars_cars.rws";
inline constexpr char kMkdataTitleSpritePicture[] = "Misc/Textures/tex_orrowgang.png";

// R, G, B, A: the sky above the horizon (the upper half of the view) and
// the sand below it.
inline constexpr uint32_t kMkdataTitleSkyRgba = mkdata::palette::Opaque(mkdata::palette::kTitleSky);
inline constexpr uint32_t kMkdataTitleSandRgba =
    mkdata::palette::Opaque(mkdata::palette::kTitleSand);
// The camera's place and the point it looks at.
inline constexpr float kMkdataTitleEye[3] = {0.0f, 45.0f, 300.0f};
inline constexpr float kMkdataTitleLook[3] = {0.0f, 40.0f, 0.0f};
// The road runs along x at this depth, from x = -this to +this.
inline constexpr float kMkdataTitleRoadZ = 150.0f;
inline constexpr float kMkdataTitleRoadHalf = 600.0f;
inline constexpr int kMkdataTitleBirdSplines = 6;
// The girl's two poses, as her model registers them.
inline constexpr const char* kMkdataTitleGirlPoses[2] = {"anm_titl_pose01", "anm_titl_pose02"};
// The sprite picture: a grid of 6 x 5 cells of this side, each its own colour.
inline constexpr int kMkdataTitleSpriteCell = 32;

// The pieces of the scene; tests leave some out.
struct MkdataTitleScenePieces {
    bool camera = true;
    bool sun = true;
    int birdSplines = kMkdataTitleBirdSplines;
    bool locators = true;        // "loc1", "loc2", "locator_envmap"
    bool girlAnimations = true;  // without them the girl keeps her pose
    bool seagullAnimation = true;
};

// The title scene file alone, over the data directory's; through the
// caller's started engine, else one of its own.
bool Mkdata_WriteTitleSceneFile(const std::string& dir, const MkdataTitleScenePieces& pieces);
// The girl's file alone, likewise.
bool Mkdata_WriteTitleGirl(const std::string& dir, const MkdataTitleScenePieces& pieces);
// The seagull's file alone, likewise.
bool Mkdata_WriteTitleSeagull(const std::string& dir, const MkdataTitleScenePieces& pieces);
// Everything above; false when a file cannot be written.
bool Mkdata_WriteTitleScene(const std::string& dir);
