#pragma once
// Little-endian byte buffers, from the data generator's writers, for the tests
// under their old names.

#include "tools/mkdata/byte_builder.h"

namespace test {
using namespace mkdata;
}  // namespace test
