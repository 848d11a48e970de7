#pragma once

// One element or comment of an XML tree. Bytes go in and out unchanged: no
// entities, no character conversion.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Rotate-left-4 XOR of the sign-extended bytes of a zero-terminated string.
uint32_t StringHash(const char* s);

// What separates a tag's name and attributes.
bool IsXmlTagSeparator(char c);

class XmlNode {
public:
    XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    // A deep copy the caller owns, of the first child and of the children
    // reached from it through GetNextSibling, so comments after the first
    // child are left behind; null when memory runs out.
    XmlNode* Clone() const;
    ~XmlNode();

    void Clear();

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

    XmlNode* GetParent() const { return parent_; }
    void SetParent(XmlNode* parent) { parent_ = parent; }
    XmlNode* GetNextSiblingRaw() const { return nextSibling_; }
    void SetNextSibling(XmlNode* next) { nextSibling_ = next; }

    XmlNode* GetFirstChildRaw() const { return children_.empty() ? nullptr : children_.front(); }
    XmlNode* GetNextSibling() const;
    XmlNode* GetPrevSibling() const;
    bool IsComment() const;
    const std::vector<XmlNode*>& GetChildren() const { return children_; }

    void AddChild(XmlNode* child);
    bool RemoveChild(XmlNode* child);
    bool Detach();
    XmlNode* FindNode(const std::string& name, bool deep);

    const std::string& GetAttribute(const std::string& name) const;
    bool FindAttribute(const std::string& name, std::string& valueOut);
    void SetAttribute(const std::string& name, const std::string& value);
    bool RemoveAttribute(const std::string& name);
    bool GetFirstAttribute(std::string& nameOut, std::string& valueOut);
    bool GetNextAttribute(std::string& nameOut, std::string& valueOut);
    const std::map<std::string, std::string>& GetAttributes() const { return attributes_; }

    uint32_t HashAttribute(const std::string& name);
    // The same for this node and every node below it.
    void HashAttributeDeep(const std::string& name);
    uint32_t GetNameHash() const { return nameHash_; }

    std::string ToString(int depth) const;
    // Appends the node as ToString does; children from writeEnd on in the
    // list are left out (the document's later top-level nodes).
    void AppendTo(std::string& out, int depth, const XmlNode* writeEnd) const;

    // Splits the tag text held in the name into the element name and the
    // attributes.
    void ParseTag();
    void SetTag(const std::string& text);

private:
    std::string name_;
    std::string text_;
    std::vector<XmlNode*> children_;
    std::map<std::string, std::string> attributes_;
    std::map<std::string, std::string>::iterator cursor_ = attributes_.begin();
    XmlNode* nextSibling_ = nullptr;
    XmlNode* parent_ = nullptr;
    uint32_t nameHash_ = 0;
};
