// How each device format lives in OpenGL: the internal format of its texture, the
// format and type that read the device's bytes unchanged (uploads and read-backs), the
// swizzle that gives the channels the device's meaning, and the DXT formats that are
// decoded on the processor when the context lacks S3TC.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

struct GlFormat {
    uint32_t internalFormat;
    uint32_t format;  // pixel transfer format and type of the device's bytes
    uint32_t type;
    int32_t swizzle[4];  // GL_RED .. GL_ALPHA, GL_ZERO or GL_ONE per sampled channel
    bool compressed;     // uploaded as S3TC blocks
    bool decoded;        // DXT blocks decoded to RGBA bytes before upload
    bool depth;
    bool stencil;
};

// Null for a format the OpenGL backend does not take. DXT formats answer the S3TC form
// when `s3tc`, else the decoded form.
const GlFormat* GlFormat_For(D3DFORMAT format, bool s3tc);

// Decodes the 4x4 blocks of `blockRows` rows of blocks (each `blocksAcross` wide, rows
// `pitch` bytes apart) into RGBA bytes, `width` x `height` pixels cut from the top-left
// of the decoded area, rows packed tightly.
void GlFormat_DecodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t pitch, uint32_t width,
                        uint32_t height, uint8_t* rgba);

}  // namespace d3d9
