#pragma once
// The two-bone skinned box, from the data generator's writers, for the tests
// under its old name.

#include "tools/mkdata/skinned_box.h"

namespace test {
namespace skinned_box = mkdata::skinned_box;
}  // namespace test
