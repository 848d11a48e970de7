#pragma once
// The XML harness: bytes -> ParseText -> walk -> ToString -> parse again.
// Also built as a coverage-guided fuzz target; aborts on a broken round trip.

#include <cstddef>
#include <cstdint>

class XmlNode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Same names, texts, attributes and child lists, all the way down.
bool SameXmlTree(const XmlNode* a, const XmlNode* b);
