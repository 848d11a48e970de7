#pragma once

// An XML file held as a tree of XmlNode. The dialect: elements with
// double-quoted attributes, self-closing elements and comments, read by plain
// text searches; nothing is expanded, fetched or looked up.

#include <string>

#include "framework/scene/xml_node.h"

class XmlDocument {
public:
    // Deeper content is dropped, as an unterminated element's would be, so
    // nothing done to a parsed tree recurses without bound.
    static constexpr int kMaxDepth = 256;

    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument() { Clear(); }

    // False for a file that cannot be read or memory that runs out (the
    // document is then empty).
    bool Load(const char* fileName);
    // Refuses (false, nothing written) a tree that would read back otherwise.
    bool Save(const char* fileName) const;
    std::string ToString() const;

    XmlNode* GetRoot() const;
    XmlNode* FindNode(const std::string& name, bool deep) const;
    XmlNode* GetFirstNode() const { return first_; }
    const std::string& GetFileName() const { return fileName_; }

    void Clear();
    void SetRoot(XmlNode* node, bool deleteOld);
    // False when memory ran out; the nodes made so far stay linked.
    bool ParseText(const std::string& text, XmlNode* parent, XmlNode* previous);

private:
    XmlNode* first_ = nullptr;
    std::string fileName_;
};
