#pragma once
// The writers only the generator needs for scene files, and the objects it
// builds to write: the framework's texture list, clumps of named frames with
// lights and cameras, textures of a few colours. Tests build their scene
// files with the same pieces.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

struct RpClump;
struct RpDrawable;
struct RpSurfaceMat;
struct RtKeyAnim;
struct RwByteStream;
struct RwTex;
struct RwTexSet;

namespace mkdata {

// The plug-ins and framework records scene files carry; between the
// engine's init and open.
bool AttachScenePlugins();

// Chunk 0xFE3365: every texture of the set as a DDS image with its name
// and filter word. False when a raster cannot be saved or a write fails.
bool WriteTextureList(RwTexSet* set, RwByteStream* stream);

// A named frame below the clump's root frame, at a position, its at axis
// turned towards `at` about the vertical (straight up: towards it).
struct FrameSpec {
    std::string name;
    float x, y, z;
    std::string parent;  // "" for the root frame
    RwVec3 at{0.0f, 0.0f, 1.0f};
};

// An orthonormal matrix at the position whose at axis points along the
// direction, its up axis as near the world's up as the direction allows.
RwXformMatrix LookAlong(const RwVec3& position, const RwVec3& direction);

// A clump whose root frame carries `name` ("" leaves it unnamed) and the
// child frames in order; lights and cameras are hung on the frames named.
struct ClumpSpec {
    std::string name;
    std::vector<FrameSpec> frames;
    std::vector<std::string> lightFrames;
    std::vector<std::string> cameraFrames;
};
// The material's "name" tag, which the scene framework reads as its name.
void NameMaterial(RpSurfaceMat* material, const std::string& name);
RpClump* BuildClump(const ClumpSpec& spec);
// The clump built, written as a whole chunk and destroyed.
bool WriteClump(const ClumpSpec& spec, RwByteStream* stream);

// A quad of two triangles facing -z: corners (x0, y0) and (x1, y1) at depth z.
struct QuadSpec {
    float x0, y0, x1, y1, z;
};

// Four corners of a flat quad in any orientation, in turn; its front is the
// side from which (c2 - c0) x (c1 - c0) points.
using Face = std::array<RwVec3, 4>;

// The world rectangle (x, z, width, depth) a second texture-coordinate set
// spreads over: (0, 0) at (x, z), (1, 1) at the far corner.
struct UVRect {
    float x, z, width, depth;
};

// An atomic of quads on a frame of its own below the clump's root frame,
// with one material carrying a name tag; the material takes a reference to
// each texture and animation given (null for none). An environment map
// makes the material's effect type 2, a dual texture type 4 (multiplied
// over the base) read through a second coordinate set over dualRect; an
// animation goes into UV slot 0 and is written by name, so its dictionary
// must come first in the file. The quads come first, then the faces; each
// face's first triangle runs from its corner 0 to corner 2 first. Lit with
// normals, or with a prelit colour (non-zero R, G, B, A) unlit, so its
// pixels stay that colour whatever lights the scene has. The atomic
// collides through a one-leaf tree.
struct AtomicSpec {
    std::string frame;
    float x, y, z;
    std::vector<QuadSpec> quads;
    std::string material;
    RwTex* texture;
    RwTex* envMap;
    RtKeyAnim* uvAnim;
    std::vector<Face> faces = {};
    uint32_t prelit = 0;
    RwTex* dual = nullptr;
    UVRect dualRect = {};
};
RpDrawable* AddQuadAtomic(RpClump* clump, const AtomicSpec& spec);

// A world of that box whose framework record holds the scenery clump (taken
// over; null for none), written and destroyed with it.
bool WriteWorld(const RwBounds3& box, RpClump* scenery, RwByteStream* stream);

// The animation in the material's UV slot 0, with a reference of its own;
// false (the material unchanged) when no player can be made.
bool AddUVAnim(RpSurfaceMat* material, RtKeyAnim* anim);

// A UV animation of the parameter scheme (0x1C1) that scrolls u by one
// over a second, of one reference; the caller owns it.
RtKeyAnim* BuildScrollingUVAnim(const char* name);
// A UV-animation dictionary chunk of these animations.
bool WriteUVDictionary(const std::vector<RtKeyAnim*>& anims, RwByteStream* stream);

// A width x height 32-bit texture of one colour (R, G, B, A bytes) named
// name; its raster has mip levels when mipmapped.
RwTex* BuildTexture(const char* name, int32_t width, int32_t height, uint32_t rgba, bool mipmapped);
// A texture of the pixels (R, G, B, A bytes, rows top first), without levels.
RwTex* BuildTextureOfPixels(const char* name, int32_t width, int32_t height,
                            const std::vector<uint8_t>& rgba);

struct TextureSpec {
    std::string name;
    uint32_t rgba;  // R, G, B, A bytes
};
// A set of side x side textures without levels; textures that cannot be
// built are left out.
RwTexSet* BuildTextureSet(const std::vector<TextureSpec>& textures, int32_t side);

using SceneWriter = std::function<bool(RwByteStream*)>;
// What the writers put into a memory stream, in order; empty when one fails.
std::vector<uint8_t> WriteSceneBytes(const std::vector<SceneWriter>& writers);
// Those bytes as a file (folders made); false when a writer or the file fails.
bool WriteSceneFile(const std::string& path, const std::vector<SceneWriter>& writers);

// The chunks of a scene file: a group's start and end, a clump built by the
// function (written and destroyed; null fails), a texture list and set of
// side x side textures.
SceneWriter GroupStart(std::string name);
SceneWriter GroupEnd();
SceneWriter BuiltClump(std::function<RpClump*()> build);
SceneWriter Textures(std::vector<TextureSpec> textures, int32_t side);
// A texture list and set of the textures built (the set takes them; a null
// one fails).
SceneWriter BuiltTextures(std::function<std::vector<RwTex*>()> build);
// The textures as side x side PNG pictures named after them in the folder.
bool WriteTexturePictures(const std::string& folder, const std::vector<TextureSpec>& textures,
                          int32_t side);

}  // namespace mkdata
