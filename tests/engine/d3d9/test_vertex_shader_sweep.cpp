// Every shader text the generator writes must assemble. The sweep takes
// every combination of the fields that choose the lines (vertex path,
// effect mode, texture sets, vertex colours) with light counts, fog and
// material colour cycling through them, and then the light counts that make
// every group size, on each target, keeping to keys whose registers fit the
// target.

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/d3d9/vertex_shader_text.h"
#include "platform/d3dx/shader_assembler.h"

namespace {

constexpr RwDxShaderTarget kTargets[] = {
    {RW_DX_SHADER_VS_1_1, 0, 96},
    {RW_DX_SHADER_VS_2_0, 1, 256},
    {RW_DX_SHADER_VS_2_X, 0, 256},
};

constexpr uint32_t kEffectModes = 13;  // 12 stands for every mode past the table
constexpr uint32_t kSetCounts[] = {0, 1, 2, 8};
constexpr uint32_t kLightMixes[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                       {4, 5, 0}, {0, 4, 5}, {5, 0, 4}, {3, 3, 3}};
constexpr uint32_t kNormalStates[] = {0, RW_DX_KEY_NORMALS,
                                      RW_DX_KEY_NORMALS | RW_DX_KEY_RENORMALISE};

bool FitsBudget(RwDxShaderKey key, const RwDxShaderTarget& target) {
    const uint32_t bones = RwDxShaderKey_Weights(key) ? 3 : 0;
    return RwDxShaderGen_CountConstants(key) + bones <= target.registers;
}

std::vector<RwDxShaderKey> PathKeys() {
    std::vector<RwDxShaderKey> keys;
    uint32_t n = 0;
    for (uint32_t morph = 0; morph < 2; ++morph)
        for (uint32_t weights = 0; weights <= 4; ++weights)
            for (uint32_t normals : kNormalStates)
                for (uint32_t effect = 0; effect < kEffectModes; ++effect)
                    for (uint32_t sets : kSetCounts)
                        for (uint32_t prelit = 0; prelit < 2; ++prelit, ++n) {
                            const uint32_t* lights = kLightMixes[n % 8];
                            keys.push_back(
                                RwDxShaderKey_WithLights(0, lights[0], lights[1], lights[2]) |
                                sets << 12 | (morph ? uint32_t{RW_DX_KEY_MORPH} : 0u) |
                                weights << RW_DX_KEY_WEIGHTS_SHIFT | normals |
                                (prelit ? uint32_t{RW_DX_KEY_PRELIT} : 0u) |
                                (n / 8 % 2 ? uint32_t{RW_DX_KEY_MATERIAL_COLOUR} : 0u) |
                                n % 4 << RW_DX_KEY_FOG_SHIFT | effect << RW_DX_KEY_EFFECT_SHIFT);
                        }
    return keys;
}

// Group sizes one to four, a second group, and the most of each kind.
std::vector<RwDxShaderKey> LightKeys() {
    constexpr uint32_t kCounts[] = {0, 1, 2, 3, 4, 5, 8, 15};
    std::vector<RwDxShaderKey> keys;
    for (uint32_t d : kCounts)
        for (uint32_t p : kCounts)
            for (uint32_t s : kCounts) {
                const uint32_t n = uint32_t(keys.size());
                keys.push_back(RwDxShaderKey_WithLights(RW_DX_KEY_NORMALS, d, p, s) |
                               (n & 1 ? uint32_t{RW_DX_KEY_MATERIAL_COLOUR} : 0u) |
                               (n & 2 ? uint32_t{RW_DX_KEY_PRELIT} : 0u));
            }
    return keys;
}

// Failures as "key: error"; identical texts are assembled once.
std::vector<std::string> AssembleAll(const std::vector<RwDxShaderKey>& keys,
                                     const RwDxShaderTarget& target, uint32_t* assembled) {
    static char text[RW_DX_SHADER_TEXT_CAPACITY];
    std::unordered_set<std::string> seen;
    std::vector<std::string> failures;
    std::vector<uint32_t> tokens;
    for (RwDxShaderKey key : keys) {
        if (!FitsBudget(key, target)) continue;
        RwDxShaderInfo info;
        const uint32_t length =
            RwDxShaderText_Generate(key, target, &info, text, RW_DX_SHADER_TEXT_CAPACITY);
        std::string error;
        const std::string_view view(text, length);
        if (length == 0) {
            error = "no text";
        } else if (target.profile == RW_DX_SHADER_VS_1_1 && view.find("mova") != view.npos) {
            error = "mova on vs_1_1";
        } else if (!seen.emplace(view).second) {
            continue;
        } else if (!d3dx::ShaderText_Assemble(view, &tokens, &error)) {
            error += std::string(view);
        }
        ++*assembled;
        if (!error.empty() && failures.size() < 5)
            failures.push_back(std::to_string(key) + ": " + error);
    }
    return failures;
}

TEST(VertexShaderSweep, EveryKeyWithinTheBudgetAssembles) {
    const std::vector<RwDxShaderKey> pathKeys = PathKeys();
    const std::vector<RwDxShaderKey> lightKeys = LightKeys();
    for (const RwDxShaderTarget& target : kTargets) {
        SCOPED_TRACE(int(target.profile));
        uint32_t assembled = 0;
        for (const std::string& failure : AssembleAll(pathKeys, target, &assembled))
            ADD_FAILURE() << failure;
        for (const std::string& failure : AssembleAll(lightKeys, target, &assembled))
            ADD_FAILURE() << failure;
        EXPECT_GT(assembled, 2000u);
    }
}

}  // namespace
