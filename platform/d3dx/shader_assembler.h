// The shader assembler: vs_1_1, vs_2_0, vs_2_x and ps_1_1 assembly text into the token
// form of shader_tokens.h.
//
// The text is one statement per line (blank lines are skipped): the target first, then
// for vertex programs the declarations "dcl_<usage><n> v<k>" (position, blendweight,
// blendindices, normal, color, texcoord, tangent), then the instructions "op dst, src..".
// Vertex programs take mov, mova (vs_2_0 and vs_2_x), add, mul, mad, dp3, dp4, m4x4,
// m4x3, m3x3, max, rsq, rcp, expp and slt on r0-r11, v0-v15, c[n], c[a + b],
// c[a0.<x|y|z|w> + n] (vs_1_1: a0.x only), a0, oPos, oFog, oD0-oD1 and oT0-oT7, with
// xyzw masks and swizzles and "-" negation. Pixel programs take tex, mov, add, mul and
// mad on r0-r1, t0-t3, v0-v1 and c0-c7, with the masks .rgb and .a, the source
// selector .a, and the modifiers "-" and "1-". Anything else is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx/d3dx_buffer.h"

namespace d3dx {

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

// Include handlers are never called: the text takes no directives.
class ID3DXInclude;

constexpr uint32_t D3DXSHADER_SKIPOPTIMIZATION = 1u << 2;

// The token stream, end token included, or false with an error text naming the line:
// "(<line>): error: <message>\n".
bool ShaderText_Assemble(std::string_view text, std::vector<uint32_t>* tokens, std::string* error);

// D3D_OK with *shader holding the token stream; E_FAIL with *errors (when not null)
// holding the error text as a terminated string; D3DERR_INVALIDCALL for a null text or
// shader pointer or a non-empty define list (macros are not supported). Flags only
// steer optimisation, which this assembler never does.
HRESULT D3DXAssembleShader(const char* text, uint32_t length, const D3DXMACRO* defines,
                           ID3DXInclude* include, uint32_t flags, ID3DXBuffer** shader,
                           ID3DXBuffer** errors);

}  // namespace d3dx
