// The reader's dialect: what each tag shape gives, and where malformed text stops.

#include <gtest/gtest.h>

#include <string>

#include "framework/scene/xml_document.h"

namespace {

// Pins down what the XML reader makes of each tag shape, by parsing short texts and inspecting the
// tree. Parsed parses in its constructor and holds the document, so the node pointers taken from
// it are used while it lives; Shape flattens a tree into one string for the tables. Most results
// follow from two rules: an element ends at the first end tag whose text its name begins, and an
// element without one keeps no children and ends its level.
struct Parsed {
    explicit Parsed(const std::string& text) { document.ParseText(text, nullptr, nullptr); }
    XmlNode* root() const { return document.GetRoot(); }
    XmlDocument document;
};

// A null node counts as 0, so a parse that gave no root does not crash the count.
size_t ChildCount(const XmlNode* node) { return node ? node->GetChildren().size() : 0; }

// "[name](children...)" of a node and everything under it.
std::string Shape(const XmlNode* node) {
    std::string shape = "[" + node->GetName() + "]";
    if (node->GetChildren().empty()) return shape;
    shape += "(";
    for (size_t i = 0; i < node->GetChildren().size(); ++i)
        shape += (i ? "," : "") + Shape(node->GetChildren()[i]);
    return shape + ")";
}

TEST(StringHash, RotatesAndSignExtends) {
    // Each step rotates left by 4 bits and xors the character in: 0x61, then 0x610 ^ 0x62 = 0x672,
    // then 0x6720 ^ 0x63 = 0x6743.
    EXPECT_EQ(StringHash("abc"), 0x6743u);
    // The byte is taken as signed, so 0xE9 is -23 and its sign fills the upper bits.
    EXPECT_EQ(StringHash("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ(StringHash(""), 0u);

    XmlNode node;
    node.SetAttribute("name", "abc");
    EXPECT_EQ(node.HashAttribute("name"), 0x6743u);
    // This hashes the value of the attribute called "name", not the tag's name, which is unset
    // here.
    EXPECT_EQ(node.GetNameHash(), 0x6743u);
}

TEST(XmlReader, SelfClosingTagsAndAttributes) {
    Parsed a("<a z=\"1\" b=\"2\"/>");
    ASSERT_NE(a.root(), nullptr);
    EXPECT_EQ(a.root()->GetName(), "a");
    EXPECT_EQ(a.root()->GetAttribute("z"), "1");
    EXPECT_EQ(a.root()->GetAttribute("b"), "2");
    EXPECT_EQ(ChildCount(a.root()), 0u);

    Parsed spaced("<a z=\"1\" b=\"2\" />");
    EXPECT_EQ(spaced.root()->GetAttributes(), a.root()->GetAttributes());

    Parsed bare("<a/>");
    EXPECT_EQ(bare.root()->GetName(), "a");
    EXPECT_TRUE(bare.root()->GetAttributes().empty());
}

TEST(XmlReader, AttributeNamesFollowTheQuote) {
    Parsed repeated("<a k=\"first\" k=\"second\"/>");
    EXPECT_EQ(repeated.root()->GetAttribute("k"), "second");
    EXPECT_EQ(repeated.root()->GetAttributes().size(), 1u);

    Parsed spaceBefore("<a k =\"v\"/>");
    // An attribute's name is the text before the opening quote less one character, taken to be the
    // "=". So k ="v" leaves "k " with its space, and k= "v" loses the space and keeps the "=".
    EXPECT_EQ(spaceBefore.root()->GetAttribute("k "), "v");
    Parsed spaceAfter("<a k= \"v\"/>");
    EXPECT_EQ(spaceAfter.root()->GetAttribute("k="), "v");

    Parsed untouched("<a v=\"&amp;&#65;\"/>");
    EXPECT_EQ(untouched.root()->GetAttribute("v"), "&amp;&#65;");
}

TEST(XmlReader, AttributesOutsideTheDialectEndTheList) {
    const struct {
        const char* text;
        size_t attributes;
    } cases[] = {
        {"<a x=\"1\" y=2 z=\"3\"/>", 1},  // unquoted value
        {"<a x=\"1\" =\"2\"/>", 1},       // attribute beginning with "="
        {"<a x=\"1\" y/>", 1},            // no "="
        {"<a x=\"1\" y=\"2/>", 1},        // no closing quote
    };
    // In the first case z is lost although it is well formed, because the list ends at y; the
    // element itself survives each time.
    for (const auto& c : cases) {
        Parsed parsed(c.text);
        ASSERT_NE(parsed.root(), nullptr) << c.text;
        EXPECT_EQ(parsed.root()->GetName(), "a") << c.text;
        EXPECT_EQ(parsed.root()->GetAttributes().size(), c.attributes) << c.text;
        EXPECT_EQ(parsed.root()->GetAttribute("x"), "1") << c.text;
    }
}

TEST(XmlReader, ContentAndEndTags) {
    Parsed texty("<a>some text<b/>more</a>");
    EXPECT_TRUE(texty.root()->GetText().empty());
    ASSERT_EQ(ChildCount(texty.root()), 1u);
    EXPECT_EQ(texty.root()->GetFirstChildRaw()->GetName(), "b");

    // An element ends at the first end tag its name begins.
    Parsed prefixed("<item><itemlist><x/></itemlist><y/></item><after/>");
    ASSERT_EQ(ChildCount(prefixed.root()), 1u);
    // "</itemlist>" begins with "</item", so item already ends there. That leaves itemlist without
    // an end tag inside its parent, which costs it x, and y falls outside item.
    const XmlNode* itemlist = prefixed.root()->GetFirstChildRaw();
    EXPECT_EQ(itemlist->GetName(), "itemlist");
    EXPECT_EQ(ChildCount(itemlist), 0u);

    // Without its end tag an element keeps no children and ends its level.
    Parsed unterminated("<r><a><b/><c></c><d/></r>");
    ASSERT_EQ(ChildCount(unterminated.root()), 1u);
    EXPECT_EQ(ChildCount(unterminated.root()->GetFirstChildRaw()), 0u);

    // A stray end tag is an element that finds no end tag after itself.
    Parsed stray("<r></x><y/></r>");
    // Having no end tag, x ends the level of r, so y is dropped.
    ASSERT_EQ(ChildCount(stray.root()), 1u);
    EXPECT_EQ(stray.root()->GetFirstChildRaw()->GetName(), "x");
}

TEST(XmlReader, EndTagsAreMatchedByTextNotByNesting) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"<a><a></a></a>", "[a]([a],[a])"},  // the inner end tag closes the outer
        {"<r><a></r></a>", "[r]([a],[a])"},  // an end tag past the parent's is not seen
        {"<r><a><b></a></b></r><s/>", "[r]([a]([b]),[b],[s])"},  // crossed end tags
        {"<a><b></ab></a>", "[a]([b])"},                         // "</ab" begins with "</a"
        {"< ><x/></ >", "[ ]([x])"},                             // a name of separators
        {"<><x/></>", "[]([x])"},                                // an empty name ends at any "</"
        {"<a\n><b/></a\n>", "[a]([b])"},
    };
    // The crossed tags, traced: a ends at "</a>", so the b inside it has no end tag; the left-over
    // "</b>" becomes a childless element of r, and s, a later top-level node, is added to r as
    // well.
    for (const auto& c : cases) {
        Parsed parsed(c.text);
        ASSERT_NE(parsed.document.GetFirstNode(), nullptr) << c.text;
        EXPECT_EQ(Shape(parsed.document.GetFirstNode()), c.shape) << c.text;
    }
}

TEST(XmlReader, StrayCloseBracketEndsTheLevel) {
    Parsed parsed("<r><a/> > <b/></r><s/>");
    EXPECT_NE(parsed.document.FindNode("a", true), nullptr);
    EXPECT_EQ(parsed.document.FindNode("b", true), nullptr);
    // The top level goes on after the element's end tag.
    EXPECT_NE(parsed.document.FindNode("s", true), nullptr);
}

TEST(XmlReader, CommentsKeepTheirTagText) {
    Parsed parsed("<!-- head --><root><!-- a > b --><c/></root>");
    const XmlNode* first = parsed.document.GetFirstNode();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsComment());
    EXPECT_EQ(first->GetText(), "!-- head --");
    ASSERT_NE(parsed.root(), nullptr);
    EXPECT_EQ(parsed.root()->GetName(), "root");
    ASSERT_EQ(ChildCount(parsed.root()), 2u);
    // The text stops at the first ">", yet reading resumes after "-->". Resuming at the first ">"
    // would leave the last one stray, which ends the level and would lose c.
    EXPECT_EQ(parsed.root()->GetFirstChildRaw()->GetText(), "!-- a ");
    EXPECT_EQ(parsed.root()->GetChildren()[1]->GetName(), "c");

    Parsed open("<r><!-- never closed <c/></r>");
    EXPECT_EQ(ChildCount(open.root()), 0u);
}

TEST(XmlReader, LaterTopLevelNodesAreChildrenOfTheFirst) {
    Parsed parsed("<a><x/></a><b/><c/>");
    XmlNode* a = parsed.document.GetFirstNode();
    // Only x is written inside a. The later top-level nodes b and c hang under the first node and
    // also follow it as siblings, so both a and x have b as their next sibling.
    ASSERT_EQ(ChildCount(a), 3u);
    XmlNode* b = a->GetNextSiblingRaw();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "b");
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetChildren()[1], b);
    EXPECT_EQ(b->GetNextSiblingRaw()->GetName(), "c");
    EXPECT_EQ(a->GetFirstChildRaw()->GetNextSibling(), b);
    EXPECT_EQ(parsed.document.FindNode("c", true), a->GetChildren()[2]);
}

TEST(XmlReader, NestingDeeperThanTheLimitIsDropped) {
    std::string text;
    const int levels = XmlDocument::kMaxDepth + 10;
    // Numbers of equal width keep one name from beginning another, so each end tag closes its own
    // element and only the depth limit can shorten the chain.
    for (int i = 0; i < levels; ++i) text += "<n" + std::to_string(1000 + i) + ">";
    for (int i = levels - 1; i >= 0; --i) text += "</n" + std::to_string(1000 + i) + ">";
    Parsed parsed(text);
    int depth = 0;
    // Each element has one child at most, so following first children counts the levels kept, the
    // root included.
    for (const XmlNode* node = parsed.root(); node; node = node->GetFirstChildRaw()) ++depth;
    EXPECT_EQ(depth, XmlDocument::kMaxDepth);
}

}  // namespace
