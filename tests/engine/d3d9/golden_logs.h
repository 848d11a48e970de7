// Pieces of the golden device logs that device start and the restore after a
// reset share.
#pragma once

#include <string>

namespace d3d9_driver_test {

// A stage unbound and its sampler states sent: filters (linear unless given),
// wrap addressing, the border colour and no anisotropy.
inline std::string StageLines(int stage, int mipFilter = 0) {
    const std::string s = std::to_string(stage);
    return "SetTexture " + s + " null\nSetSamplerState " + s + " 6 2\nSetSamplerState " + s +
           " 5 2\nSetSamplerState " + s + " 7 " + std::to_string(mipFilter) + "\nSetSamplerState " +
           s + " 1 1\nSetSamplerState " + s + " 2 1\nSetSamplerState " + s +
           " 4 0xFF000000\nSetSamplerState " + s + " 10 1\n";
}

// Stages 1-7 switched off, then the stage-0 combiner selecting the diffuse colour.
inline std::string CombinerLines() {
    std::string lines;
    for (int stage = 1; stage < 8; ++stage) {
        const std::string s = std::to_string(stage);
        lines += "SetTextureStageState " + s + " 1 1\nSetTextureStageState " + s + " 4 1\n";
    }
    return lines +
           "SetTextureStageState 0 1 3\nSetTextureStageState 0 3 0\nSetTextureStageState 0 4 3\n"
           "SetTextureStageState 0 6 0\n";
}

// The lighting states both sequences end their render states with.
inline constexpr char kLightingLines[] =
    "SetRenderState 145 0\nSetRenderState 146 0\nSetRenderState 147 0\nSetRenderState 26 1\n"
    "SetRenderState 29 0\nSetRenderState 142 0\nSetRenderState 139 0xFFFFFFFF\n"
    "SetRenderState 143 0\n";

}  // namespace d3d9_driver_test
