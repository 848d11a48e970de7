#pragma once
// The writers only the generator needs for scene files, and the objects it
// builds to write: the framework's texture list, clumps of named frames with
// lights and cameras, textures of a few colours. Tests build their scene
// files with the same pieces.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RpClump;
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

// A named frame below the clump's root frame, at a position.
struct FrameSpec {
    std::string name;
    float x, y, z;
    std::string parent;  // "" for the root frame
};

// A clump whose root frame carries `name` ("" leaves it unnamed) and the
// child frames in order; lights and cameras are hung on the frames named.
struct ClumpSpec {
    std::string name;
    std::vector<FrameSpec> frames;
    std::vector<std::string> lightFrames;
    std::vector<std::string> cameraFrames;
};
RpClump* BuildClump(const ClumpSpec& spec);
// The clump built, written as a whole chunk and destroyed.
bool WriteClump(const ClumpSpec& spec, RwByteStream* stream);

// A width x height 32-bit texture of one colour (R, G, B, A bytes) named
// name; its raster has mip levels when mipmapped.
RwTex* BuildTexture(const char* name, int32_t width, int32_t height, uint32_t rgba,
                    bool mipmapped);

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

}  // namespace mkdata
