#pragma once

// The training courses' texts on the staff development page, by course
// in the training table's order; the sample data writes its words by them.

#include "framework/app/text_key.h"

inline constexpr int kCourseTextCount = 6;
inline constexpr TextKey kFirstCourseTitleText{16666};
// The descriptions do not follow the titles' order.
inline constexpr TextKey kCourseAboutText[kCourseTextCount] = {
    TextKey{16672}, TextKey{16673}, TextKey{16677}, TextKey{16674}, TextKey{16675}, TextKey{16676}};
