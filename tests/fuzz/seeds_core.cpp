// Seeds of the core readers, the plug-ins' and the shader tools'.

#include <cstring>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/matrix.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"
#include "engine/core/xform.h"
#include "engine/core/xform_stream.h"
#include "engine/d3d9/vertex_shader_text.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/material.h"
#include "platform/d3dx/pixel_programs.h"
#include "platform/d3dx/shader_assembler.h"
#include "seeds.h"

namespace seeds {

namespace {

// One tag of each kind on the block of a frame or material.
template <typename Add, typename Get, typename Object>
void addTags(Object* object, Add add, Get get) {
    // Each add returns the index that the matching get takes, so the indices are passed on as
    // returned and not assumed to be 0, 1 and 2.
    const int32_t ints = add(object, "count", RP_USER_TAG_INT, 2);
    static_cast<int32_t*>(get(object, ints)->data)[1] = 7;
    const int32_t floats = add(object, "scale", RP_USER_TAG_FLOAT, 1);
    static_cast<float*>(get(object, floats)->data)[0] = 1.5f;
    const int32_t strings = add(object, "names", RP_USER_TAG_STRING, 2);
    RpUserTag_SetString(get(object, strings), 0, "door");
}

// The first seed, a struct chunk followed by the camera's extension, is also the base the two
// tagged variants are patched from.
void writeChunks() {
    RwCamera* camera = RwCamera_Create();
    const Bytes extension = Written([&](RwByteStream* s) {
        static const uint8_t kBody[4] = {1, 2, 3, 4};
        return RwChunkHead_Write(s, RW_CHUNK_STRUCT, 4) && RwByteStream_Write(s, kBody, 4) &&
               RwExtensionTable_WriteChunk(RwCamera_ExtensionTable(), s, camera);
    });
    RwCamera_Destroy(camera);
    Save("chunk", "empty-extension", extension);
    // A user-tag sub-chunk, then one whose length is 2^31: once handed to the
    // block reader as a negative length.
    Bytes tagged = extension;
    // A 12-byte chunk header (type 0x011F, body length 8, version word) and then eight zero bytes,
    // 20 in all.
    const Bytes tags = {0x1F, 0x01, 0, 0, 8, 0, 0, 0, 0x02, 0x00,
                        0x37, 0x00, 0, 0, 0, 0, 0, 0, 0,    0};
    tagged.insert(tagged.end(), tags.begin(), tags.end());
    // A chunk header is type, length, version, four bytes each, so the length sits 8 bytes before
    // the body. It is overwritten with 20, not added to, which fits an extension that was empty
    // until now.
    PutU32(&tagged, BodyOf(tagged, RW_CHUNK_EXTENSION) - 8, uint32_t(tags.size()));
    Save("chunk", "tag-sub-chunk", tagged);
    // Both lengths grow together so that the outer one still covers the inner: 0x80000000 plus a
    // 12-byte header is 0x8000000C, within 0x80000010. A reader that only compares the two finds
    // nothing amiss.
    PutU32(&tagged, BodyOf(tagged, RW_CHUNK_EXTENSION) - 8, 0x80000010u);
    PutU32(&tagged, BodyOf(tagged, RW_CHUNK_EXTENSION) + 4, 0x80000000u);
    Save("chunk", "regress-sub-chunk-length-2-31", tagged);

    Save("string", "plain", Written([](RwByteStream* s) {
             return RwString_WriteChunk("a texture name of some length", s) &&
                    RwString_WriteChunk("", s);
         }));
    Bytes wide = Written([](RwByteStream* s) {
        // Four little-endian 16-bit units with no terminator; the 8 in the header counts bytes,
        // not units.
        static const uint8_t kUnits[8] = {'d', 0, 'o', 0, 'o', 0, 'r', 0};
        return RwChunkHead_Write(s, RW_CHUNK_STRING16, 8) && RwByteStream_Write(s, kUnits, 8);
    });
    Save("string", "wide", wide);
}

// Builds a chain of root, child and grandchild, with the offset on the middle frame and the tags
// on the last, so frame data and plug-in data sit at different depths.
void writeFrames() {
    RwXform* root = RwXform_Create();
    RwXform* child = RwXform_Create();
    RwXform* grandchild = RwXform_Create();
    const RwVec3 offset = {1, 2, 3};
    RwXform_Translate(child, &offset, RW_COMBINE_REPLACE);
    RwXform_AddChild(root, child);
    RwXform_AddChild(child, grandchild);
    addTags(grandchild, RpUserTag_AddOnXform, RpUserTag_GetOnXform);
    RwXformList list{};
    RwXformList_FromTree(&list, root);
    Save("frame_list", "three-frames",
         Written([&](RwByteStream* s) { return RwXformList_WriteChunk(&list, s) != nullptr; }));
    // Releasing the list leaves the frames alone: the child is still read for the matrix seed, and
    // the tree is destroyed only after that.
    RwXformList_Release(&list);
    Save("matrix", "translation", Written([&](RwByteStream* s) {
             return RwXformMatrix_WriteChunk(&child->modelling, s) != nullptr;
         }));
    RwXform_DestroyTree(root);

    RwCamera* camera = RwCamera_Create();
    const RwVec2 window = {0.75f, 0.5f};
    RwCamera_SetViewWindow(camera, &window);
    Save("camera", "perspective",
         Written([&](RwByteStream* s) { return RwCamera_WriteChunk(camera, s) != nullptr; }));
    RwCamera_Destroy(camera);
}

void writePlugins() {
    const RwVec3 points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 2}};
    for (int32_t type : {RP_CURVE_OPEN, RP_CURVE_CLOSED}) {
        RpCurve* curve = RpCurve_Create(5, type, points);
        Save("curve", type == RP_CURVE_OPEN ? "open" : "closed",
             Written([&](RwByteStream* s) { return RpCurve_StreamWrite(curve, s) != nullptr; }));
        if (type == RP_CURVE_CLOSED) {
            // 2^27 points in a chunk claiming 4 GB and holding five.
            Bytes huge =
                Written([&](RwByteStream* s) { return RpCurve_StreamWrite(curve, s) != nullptr; });
            // Offset 4 is the chunk's own length. At 12 bytes a point, 2^27 points need about 1.6
            // GB, which fits the claimed 4 GB, so only the real size of the input can refute the
            // count.
            PutU32(&huge, 4, 0xFFFFFFF0u);
            PutU32(&huge, RW_CHUNK_HEADER_BYTES + RP_CURVE_HEADER_BYTES, 0x08000000u);
            Save("curve", "regress-huge-count", huge);
        }
        RpCurve_Destroy(curve);
    }
    RpSurfaceMat* material = RpSurfaceMat_Create();
    addTags(material, RpUserTag_AddOnSurfaceMat, RpUserTag_GetOnSurfaceMat);
    // Only the material's extension chunk is written, not the material, so the patches below can
    // count their offsets from that chunk's header.
    Bytes tags = Written([&](RwByteStream* s) {
        return RwExtensionTable_WriteChunk(RpSurfaceMat_ExtensionTable(), s, material) != nullptr;
    });
    RpSurfaceMat_Destroy(material);
    Save("user_tag", "three-tags", tags);
    // Claimed lengths of 2^31 and a count of 2^28 in a file of a few dozen bytes.
    PutU32(&tags, 4, 0x7FFFFFF0u);
    // The first sub-chunk's length, kept 0xF0 below the outer one so that it still nests. The
    // count that follows is the first word of that sub-chunk's body, after two headers.
    PutU32(&tags, RW_CHUNK_HEADER_BYTES + 4, 0x7FFFFF00u);
    PutU32(&tags, 2 * RW_CHUNK_HEADER_BYTES, 0x10000000u);
    Save("user_tag", "regress-huge-count", tags);
}

void writeShaders() {
    std::string text(RW_DX_SHADER_TEXT_CAPACITY, '\0');
    const RwDxShaderKey keys[] = {0, RW_DX_KEY_PRELIT | 1u << 12,
                                  RwDxShaderKey_WithLights(1u << 12, 2, 1, 1),
                                  RW_DX_KEY_MORPH | 1u << RW_DX_KEY_WEIGHTS_SHIFT | 1};
    // Shared by the generated listings and the pixel programs, so names never collide. With all
    // eight vertex listings produced, the programs take listing-8 to listing-13; a key that yields
    // no text uses up no number and shifts the later ones.
    int n = 0;
    auto save = [&](const std::string& listing) {
        const std::string name = "listing-" + std::to_string(n++);
        Save("shader_assembler", name.c_str(), Bytes(listing.begin(), listing.end()));
        std::vector<uint32_t> tokens;
        std::string error;
        // A listing that does not assemble still serves as a text seed; it just has no token seed
        // of the same name.
        if (!d3dx::ShaderText_Assemble(listing, &tokens, &error)) return;
        // Four bytes a token, copied in the host's byte order.
        Bytes words(tokens.size() * 4);
        std::memcpy(words.data(), tokens.data(), words.size());
        Save("shader_tokens", name.c_str(), words);
    };
    for (uint8_t profile : {RW_DX_SHADER_VS_1_1, RW_DX_SHADER_VS_2_0})
        for (RwDxShaderKey key : keys) {
            RwDxShaderInfo info = RwDxShaderInfo_None();
            const uint32_t length = RwDxShaderText_Generate(
                key, RwDxShaderTarget{profile, 0, 96}, &info, text.data(), uint32_t(text.size()));
            // The buffer is reused, so the listing is cut to its own length; otherwise the tail of
            // a longer earlier one would follow it. A length of 0 means no listing and is skipped.
            if (length) save(text.substr(0, length));
        }
    for (uint32_t program = 1; program <= 6; ++program) save(d3dx::PixelProgram_Text(program));
}

}  // namespace

void WriteCore() {
    writeChunks();
    writeFrames();
    writePlugins();
    writeShaders();
}

}  // namespace seeds
