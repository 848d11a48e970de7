#pragma once

// The headlines of the events document: the first "headline" element found
// anywhere, then its following siblings while they are named exactly so.
// Each one's "text" attribute names a text-table entry.

#include <string>
#include <vector>

class XmlDocument;

// The text names in document order; empty when there is no headline.
std::vector<std::string> Newspaper_ReadHeadlineNames(const XmlDocument& events);
