#pragma once
// UV animations built in memory for tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/plugins/uv_scheme.h"

namespace test {

// An animation with one reference; node j drives matrix map[j], the other
// nodes nothing.
inline RtKeyAnim* MakeUVAnim(uint32_t scheme, const std::string& name,
                             const std::vector<uint32_t>& map, const std::vector<RtUVKey>& keys,
                             float duration = 1.0f) {
    RtKeyAnim* anim = RtKeyAnim_Create(scheme, int32_t(keys.size()), 0, duration);
    EXPECT_NE(anim, nullptr);
    std::copy(keys.begin(), keys.end(), static_cast<RtUVKey*>(anim->keys));
    RtUVAnimData* data = RtUVAnim_Data(anim);
    std::memset(data->name, 0, sizeof data->name);
    std::memcpy(data->name, name.data(), std::min<size_t>(name.size(), RT_UV_NAME_BYTES));
    std::fill_n(data->nodeMap, RT_UV_NODE_MAP, 0xFFFFFFFFu);
    std::copy(map.begin(), map.end(), data->nodeMap);
    data->refCount = 1;
    return anim;
}

// One node driving the matrix, moving from `from` to `to` over [0, 1].
inline RtKeyAnim* MovingUVAnim(uint32_t scheme, const std::string& name, uint32_t matrix,
                               std::array<float, 6> from, std::array<float, 6> to) {
    RtUVKey a{{RT_KEY_NONE, 0.0f}, {}};
    RtUVKey b{{0, 1.0f}, {}};
    std::copy(from.begin(), from.end(), a.values);
    std::copy(to.begin(), to.end(), b.values);
    return MakeUVAnim(scheme, name, {matrix}, {a, b});
}

}  // namespace test
