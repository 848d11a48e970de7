#pragma once

// Whether a tree written by XmlDocument::ToString reads back as the same
// tree. The reader never unescapes, so a value holding a quote or a ">", or
// a name holding a separator, cannot be written faithfully at all.

class XmlNode;

// The document whose first node is first (null: an empty document).
bool IsWritableTree(const XmlNode* first);
