/*
 * Compares vectors component by component with non-fatal expectations, so one call can report up
 * to three failures and the test carries on.
 */
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

namespace test {

void ExpectNear(const RwVec3& actual, const RwVec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectVec(const RwVec3& actual, float x, float y, float z, float tolerance) {
    ExpectNear(actual, {x, y, z}, tolerance);
}

}  // namespace test
