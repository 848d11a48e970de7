#pragma once

// The Don's topic menu: its size and its buttons' places on it, in pixels
// from its top left corner. The topics' names are painted on its picture
// at these places, so the sample data draws them by the same numbers.

#include <cstdint>

inline constexpr int32_t kMafiaMenuWidth = 250;
inline constexpr int32_t kMafiaMenuHeight = 509;
inline constexpr int32_t kMafiaCloseX = 166, kMafiaCloseY = 401, kMafiaCloseSide = 40;
inline constexpr int kMafiaTopics = 8;
inline constexpr int32_t kMafiaTopicX = 43, kMafiaTopicWidth = 159, kMafiaTopicHeight = 30;
inline constexpr int32_t kMafiaTopicY[kMafiaTopics] = {101, 139, 177, 215, 253, 290, 328, 365};
