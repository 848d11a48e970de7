#pragma once

// An XML file held as a tree of XmlNode. The dialect: elements with
// double-quoted attributes, self-closing elements and comments, read by plain
// text searches; nothing is expanded, fetched or looked up.

#include <string>

#include "framework/scene/xml_node.h"

class XmlDocument {
public:
    // Deeper content is not read, so nothing done to a parsed tree recurses
    // without bound; a file nesting tags deeper does not load.
    static constexpr int kMaxDepth = 256;

    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument() { Clear(); }

    // False for a file that cannot be read, memory that runs out, or text
    // that cannot be read whole (tags nested past kMaxDepth, or a tag,
    // comment or element left open so that what follows it would be
    // dropped): the document is then empty, and a damaged file is named on
    // stderr with why. A file without an element (empty, or comments and
    // text only) loads as a document without a root and is named too.
    bool Load(const char* fileName);
    // Load, for a file its caller looks for nowhere else: one that cannot be
    // opened is named as well.
    bool LoadNamingMissing(const char* fileName);
    // Refuses (false, nothing written) a tree that would read back otherwise.
    bool Save(const char* fileName) const;
    std::string ToString() const;

    XmlNode* GetRoot() const;
    XmlNode* FindNode(const std::string& name, bool deep) const;
    XmlNode* GetFirstNode() const { return first_; }
    const std::string& GetFileName() const { return fileName_; }

    void Clear();
    void SetRoot(XmlNode* node, bool deleteOld);
    // False when memory ran out or the text cannot be read whole (as for
    // Load); the nodes made so far stay linked and ParseFailure says why.
    bool ParseText(const std::string& text, XmlNode* parent, XmlNode* previous);
    const std::string& ParseFailure() const { return parseFailure_; }

private:
    XmlNode* first_ = nullptr;
    std::string fileName_;
    std::string parseFailure_;
};
