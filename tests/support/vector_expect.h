#pragma once
// Expectations on vectors, one per component, shared by the test programs.

#include "engine/core/vector.h"

namespace test {

// Each component of the actual vector within the tolerance of the expected one.
void ExpectNear(const RwVec3& actual, const RwVec3& expected, float tolerance = 1e-4f);
void ExpectVec(const RwVec3& actual, float x, float y, float z, float tolerance = 1e-4f);

}  // namespace test
