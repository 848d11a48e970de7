#pragma once
// Animated models for SceneModel tests and benchmarks, from the data
// generator's writers, under their old names.

#include "tests/support/skinned_box.h"
#include "tools/mkdata/morph_model.h"

namespace test {
namespace model = mkdata::model;
}  // namespace test
