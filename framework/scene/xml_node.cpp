/*
 * Holds one node of the tree, cuts its tag text into name and attributes, and writes it back as
 * text. Two structures join the nodes: children_, which owns them and serves searching, deleting
 * and writing, and the nextSibling_ chain, which cloning and deep hashing follow. AddChild and
 * RemoveChild keep both in step. The attribute calls share one cursor per node, so a walk begun by
 * GetFirstAttribute or FindAttribute is carried on by GetNextAttribute.
 */
#include "framework/scene/xml_node.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr char kCommentMark[] = "!--";

// A static string, so that GetAttribute can return a reference even when the attribute is absent.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

// The slash counts too, so the tag text "item/" of a self-closing element gives the name "item".
bool IsXmlTagSeparator(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '/';
}

// For "ab" the hash goes from 0x61 to 0x610 ^ 0x62 = 0x672. An empty string gives 0. The cast
// through signed char makes bytes from 0x80 up extend the same way whether or not plain char is
// signed.
uint32_t StringHash(const char* s) {
    uint32_t h = 0;
    for (; *s; ++s) {
        const uint32_t extended =
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*s)));
        h = ((h << 4) | (h >> 28)) ^ extended;
    }
    return h;
}

XmlNode* XmlNode::Clone() const {
    std::unique_ptr<XmlNode> copy(new (std::nothrow) XmlNode);
    if (!copy) return nullptr;
    copy->name_ = name_;
    copy->text_ = text_;
    copy->attributes_ = attributes_;
    // An iterator belongs to one map, so the copy's cursor must point into its own attributes.
    copy->cursor_ = copy->attributes_.begin();
    copy->nameHash_ = nameHash_;
    for (const XmlNode* child = GetFirstChildRaw(); child; child = child->GetNextSibling()) {
        XmlNode* childCopy = child->Clone();
        // The unique_ptr deletes the partial copy together with the children already added to it.
        if (!childCopy) return nullptr;
        copy->AddChild(childCopy);
    }
    return copy.release();
}

XmlNode::~XmlNode() { Clear(); }

// The parent's list and the sibling links are not touched, so a node that still has a parent must
// be detached before it is deleted.
void XmlNode::Clear() {
    for (XmlNode* child : children_) delete child;
    children_.clear();
    attributes_.clear();
    cursor_ = attributes_.begin();
    name_.clear();
    text_.clear();
}

// The parser keeps a comment's whole tag text here and leaves the name empty. Setting a text that
// begins with "!--" therefore turns any node into a comment.
bool XmlNode::IsComment() const { return text_.compare(0, 3, kCommentMark) == 0; }

XmlNode* XmlNode::GetNextSibling() const {
    XmlNode* node = nextSibling_;
    while (node && node->IsComment()) node = node->nextSibling_;
    return node;
}

// Walks forward from the parent's first child, as there is no backward link. Comments are passed
// over unless one is the first child; the first child itself gets null.
XmlNode* XmlNode::GetPrevSibling() const {
    if (!parent_) return nullptr;
    XmlNode* previous = nullptr;
    for (XmlNode* node = parent_->GetFirstChildRaw(); node; node = node->GetNextSibling()) {
        if (node == this) return previous;
        previous = node;
    }
    return nullptr;
}

// Takes ownership: the child is deleted with this node, so it must not still be in another
// parent's list. The child's own next link is left as it was.
void XmlNode::AddChild(XmlNode* child) {
    child->parent_ = this;
    if (!children_.empty()) children_.back()->nextSibling_ = child;
    children_.push_back(child);
}

bool XmlNode::RemoveChild(XmlNode* child) {
    const auto at = std::find(children_.begin(), children_.end(), child);
    if (at == children_.end()) return false;
    // SetNextSibling can make the chain differ from the list order, so the node linking to the
    // child is searched for, first ahead of it and then behind. Removing b from a, b, c makes a
    // link to c; for the first child normally nothing is found and no link changes. Afterwards the
    // caller owns the child.
    const auto linksToChild = [child](const XmlNode* node) { return node->nextSibling_ == child; };
    auto before = std::find_if(children_.begin(), at, linksToChild);
    if (before == at) before = std::find_if(at + 1, children_.end(), linksToChild);
    if (before != children_.end()) (*before)->nextSibling_ = child->nextSibling_;
    children_.erase(at);
    child->parent_ = nullptr;
    child->nextSibling_ = nullptr;
    return true;
}

bool XmlNode::Detach() { return parent_ && parent_->RemoveChild(this); }

// Depth first, the node itself before its children. Without deep only this node is tested.
XmlNode* XmlNode::FindNode(const std::string& name, bool deep) {
    if (name_ == name) return this;
    if (!deep) return nullptr;
    for (XmlNode* child : children_) {
        if (XmlNode* found = child->FindNode(name, true)) return found;
    }
    return nullptr;
}

// An absent attribute and an empty one look the same here; FindAttribute tells them apart.
const std::string& XmlNode::GetAttribute(const std::string& name) const {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? EmptyText() : found->second;
}

// Walks with the shared cursor, so GetNextAttribute goes on after the match; a miss leaves the
// cursor at the end.
bool XmlNode::FindAttribute(const std::string& name, std::string& valueOut) {
    for (cursor_ = attributes_.begin(); cursor_ != attributes_.end(); ++cursor_) {
        if (cursor_->first == name) {
            valueOut = cursor_->second;
            return true;
        }
    }
    return false;
}

void XmlNode::SetAttribute(const std::string& name, const std::string& value) {
    attributes_[name] = value;
}

bool XmlNode::RemoveAttribute(const std::string& name) {
    const auto found = attributes_.find(name);
    if (found == attributes_.end()) return false;
    // The cursor stays where it was unless it stood on the removed entry,
    // which would leave it dangling.
    if (cursor_ == found) {
        cursor_ = attributes_.erase(found);
    } else {
        attributes_.erase(found);
    }
    return true;
}

bool XmlNode::GetFirstAttribute(std::string& nameOut, std::string& valueOut) {
    cursor_ = attributes_.begin();
    if (cursor_ == attributes_.end()) return false;
    nameOut = cursor_->first;
    valueOut = cursor_->second;
    return true;
}

bool XmlNode::GetNextAttribute(std::string& nameOut, std::string& valueOut) {
    // The first test keeps the cursor from being stepped past the end, so further calls go on
    // answering false. Attributes come in the map's name order, not in file order.
    if (cursor_ == attributes_.end() || ++cursor_ == attributes_.end()) return false;
    nameOut = cursor_->first;
    valueOut = cursor_->second;
    return true;
}

// An absent attribute hashes as empty text, giving 0.
uint32_t XmlNode::HashAttribute(const std::string& name) {
    nameHash_ = StringHash(GetAttribute(name).c_str());
    return nameHash_;
}

void XmlNode::HashAttributeDeep(const std::string& name) {
    HashAttribute(name);
    for (XmlNode* child = GetFirstChildRaw(); child; child = child->GetNextSibling())
        child->HashAttributeDeep(name);
}

std::string XmlNode::ToString(int depth) const {
    std::string out;
    AppendTo(out, depth, nullptr);
    return out;
}

void XmlNode::AppendTo(std::string& out, int depth, const XmlNode* writeEnd) const {
    // A null writeEnd is not in the list, so the search gives the end and all children are
    // written.
    const auto end = std::find(children_.begin(), children_.end(), writeEnd);
    out.append(static_cast<size_t>(depth), '\t');
    out += '<';
    out += name_;
    for (const auto& [attributeName, value] : attributes_) {
        out += ' ';
        out += attributeName;
        out += "=\"";
        out += value;
        out += '"';
    }
    if (end == children_.begin() && text_.empty()) {
        out += "/>";
        return;
    }
    // A comment's text already holds its dashes: "!-- x --" is written as "<!-- x -->".
    if (IsComment()) {
        out += text_;
        out += '>';
        return;
    }
    out += '>';
    out += text_;
    for (auto child = children_.begin(); child != end; ++child) {
        out += "\r\n";
        (*child)->AppendTo(out, depth + 1, nullptr);
    }
    // The end tag gets its own line even without children: name "a" with text "hi" at depth 1
    // gives a tab, "<a>hi", a line break, a tab and "</a>".
    out += "\r\n";
    out.append(static_cast<size_t>(depth), '\t');
    out += "</";
    out += name_;
    out += '>';
}

void XmlNode::SetTag(const std::string& text) {
    name_ = text;
    ParseTag();
}

void XmlNode::ParseTag() {
    // A copy, since name_ is replaced below while the attributes are still being cut from the full
    // text.
    const std::string tag = name_;
    const size_t size = tag.size();
    size_t i = 0;
    while (i < size && IsXmlTagSeparator(tag[i])) ++i;
    if (i == size) return;
    size_t j = i;
    while (j < size && !IsXmlTagSeparator(tag[j])) ++j;
    name_ = tag.substr(i, j - i);
    // An attribute is its name, "=" and a double-quoted value; anything else
    // (an unquoted value, an attribute beginning with "=", a missing quote)
    // ends the attribute list of the tag.
    for (size_t s = j;;) {
        while (s < size && IsXmlTagSeparator(tag[s])) ++s;
        if (s == size) return;
        const size_t e = tag.find('=', s);
        if (e == std::string::npos || e == s) return;
        const size_t q1 = tag.find('"', e);
        if (q1 == std::string::npos) return;
        for (size_t k = e + 1; k < q1; ++k) {
            if (tag[k] != ' ' && tag[k] != '\t' && tag[k] != '\r' && tag[k] != '\n') return;
        }
        const size_t q2 = tag.find('"', q1 + 1);
        if (q2 == std::string::npos) return;
        // The name is everything before the character ahead of the opening
        // quote, normally the "=".
        attributes_[tag.substr(s, q1 - 1 - s)] = tag.substr(q1 + 1, q2 - q1 - 1);
        s = q2 + 1;
    }
}
