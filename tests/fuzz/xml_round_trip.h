#pragma once
// The XML harness: bytes -> ParseText -> walk -> ToString -> parse again.
// The fuzz target fuzz_xml and the seeded mutator's test both feed it.

#include <cstddef>
#include <cstdint>

class XmlNode;

// Aborts when a tree that would be saved does not read back the same.
void XmlRoundTrip(const uint8_t* data, size_t size);

// Same names, texts, attributes and child lists, all the way down.
bool SameXmlTree(const XmlNode* a, const XmlNode* b);
