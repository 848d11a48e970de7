// The writer byte for byte, the node operations, and files.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/scene/xml_document.h"
#include "framework/services/load_failures.h"
#include "tests/support/file_fixture.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";

// Returns a heap node that belongs to no tree yet. The tests hand it to AddChild or SetRoot, and
// delete it themselves once RemoveChild or Detach has taken it out again.
XmlNode* Element(const std::string& name) {
    XmlNode* node = new XmlNode;
    node->SetName(name);
    return node;
}

TEST(XmlWriter, WritesNodesByteForByte) {
    EXPECT_EQ(kDeclaration.size(), 45u);
    XmlDocument empty;
    EXPECT_EQ(empty.ToString(), kDeclaration);

    XmlNode a;
    a.SetName("a");
    a.SetAttribute("z", "1");
    a.SetAttribute("b", "2");
    EXPECT_EQ(a.ToString(0), "<a b=\"2\" z=\"1\"/>");

    XmlNode order;
    order.SetName("o");
    order.SetAttribute("ab", "1");
    order.SetAttribute("a", "2");
    order.SetAttribute("\xE9", "3");
    order.SetAttribute("Z", "4");
    // Attributes come out by name, not in the order they were set, and names compare as unsigned
    // bytes: "Z" is 0x5A, "a" 0x61, "\xE9" 0xE9, with "a" before the longer "ab". Compared as
    // signed characters, 0xE9 would be negative and come first.
    EXPECT_EQ(order.ToString(0), "<o Z=\"4\" a=\"2\" ab=\"1\" \xE9=\"3\"/>");

    XmlNode parent;
    parent.SetName("a");
    parent.AddChild(Element("c"));
    EXPECT_EQ(parent.ToString(0), "<a>\r\n\t<c/>\r\n</a>");
    // Text set in memory is written after the start tag; a comment writes
    // none of its children.
    parent.SetText("words");
    // The number passed is the depth of the node itself: 1 puts one tab before both of its tags
    // and two before the child.
    EXPECT_EQ(parent.ToString(1), "\t<a>words\r\n\t\t<c/>\r\n\t</a>");
    XmlNode note;
    note.SetText("!-- note --");
    note.AddChild(Element("hidden"));
    EXPECT_EQ(note.ToString(0), "<!-- note -->");

    XmlDocument document;
    document.SetRoot(Element("a"), true);
    document.GetRoot()->AddChild(Element("c"));
    document.GetRoot()->GetFirstChildRaw()->AddChild(Element("d"));
    EXPECT_EQ(document.ToString(), kDeclaration + "\r\n<a>\r\n\t<c>\r\n\t\t<d/>\r\n\t</c>\r\n</a>");
}

// Line breaks and tabs between tags are not kept as text, or the writer would add its own on top
// of them and the result would differ. ParseText, unlike Load, skips no leading tag, so <r> itself
// is read.
TEST(XmlWriter, CommentsComeBackAsRead) {
    const std::string text = "<r>\r\n\t<!-- note -->\r\n\t<c/>\r\n</r>";
    XmlDocument document;
    document.ParseText(text, nullptr, nullptr);
    EXPECT_EQ(document.ToString(), kDeclaration + "\r\n" + text);
}

TEST(XmlWriter, TopLevelNodesAreWrittenOnce) {
    XmlDocument document;
    document.ParseText("<!-- c --><a><x/></a><b/>", nullptr, nullptr);
    const std::string written = document.ToString();
    EXPECT_EQ(written, kDeclaration + "\r\n<!-- c -->\r\n<a>\r\n\t<x/>\r\n</a>\r\n<b/>");
    XmlDocument again;
    // The declaration is cut off by its length, since ParseText does not step over it the way Load
    // does. Equal output the second time shows that the written form is stable.
    again.ParseText(written.substr(kDeclaration.size()), nullptr, nullptr);
    EXPECT_EQ(again.ToString(), written);
}

// Of the four children the leading comment, a and b are copied, and the comment between a and b is
// left out. The caller owns the clone. Its a must link straight to its own b, not to a node of the
// source tree.
TEST(XmlNodeOps, CopyDropsCommentsAfterTheFirstChild) {
    XmlDocument document;
    document.ParseText("<r k=\"v\"><!-- lead --><a/><!-- later --><b/></r>", nullptr, nullptr);
    const std::unique_ptr<XmlNode> copy(document.GetRoot()->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAttribute("k"), "v");
    ASSERT_EQ(copy->GetChildren().size(), 3u);
    EXPECT_TRUE(copy->GetChildren()[0]->IsComment());
    EXPECT_EQ(copy->GetChildren()[1]->GetName(), "a");
    EXPECT_EQ(copy->GetChildren()[2]->GetName(), "b");
    EXPECT_EQ(copy->GetChildren()[1]->GetNextSiblingRaw(), copy->GetChildren()[2]);
}

// RemoveChild, called on the parent, and Detach, called on the child, unlink a node without
// deleting it. From then on the test owns b and c and deletes them, while a stays with the parent.
TEST(XmlNodeOps, RemoveChildRelinksTheChain) {
    XmlNode parent;
    XmlNode* a = Element("a");
    XmlNode* b = Element("b");
    XmlNode* c = Element("c");
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    EXPECT_EQ(b->GetPrevSibling(), a);
    EXPECT_TRUE(parent.RemoveChild(b));
    EXPECT_EQ(a->GetNextSiblingRaw(), c);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetNextSiblingRaw(), nullptr);
    // b has no parent any more, so there is nothing to remove and the result is false. This must
    // come before the delete, as the call is still given the pointer.
    EXPECT_FALSE(parent.RemoveChild(b));
    delete b;
    EXPECT_TRUE(c->Detach());
    EXPECT_EQ(a->GetNextSiblingRaw(), nullptr);
    EXPECT_FALSE(c->Detach());
    delete c;
    EXPECT_EQ(a->GetPrevSibling(), nullptr);
}

// The cursor is kept in the node. GetFirstAttribute puts it on the first name in order, "a" here
// although "b" was set first, and GetNextAttribute steps on until it returns false past the last
// one.
TEST(XmlNodeOps, AttributeCursor) {
    XmlNode node;
    node.SetAttribute("b", "2");
    node.SetAttribute("a", "1");
    std::string name, value;
    ASSERT_TRUE(node.GetFirstAttribute(name, value));
    EXPECT_EQ(name + value, "a1");
    ASSERT_TRUE(node.GetNextAttribute(name, value));
    EXPECT_EQ(name + value, "b2");
    EXPECT_FALSE(node.GetNextAttribute(name, value));

    // Names are matched with case, so "A" is missing. GetAttribute gives an empty string for that,
    // which looks the same as an empty value; FindAttribute tells the two apart by its result.
    EXPECT_EQ(node.GetAttribute("A"), "");
    EXPECT_FALSE(node.FindAttribute("A", value));
    ASSERT_TRUE(node.FindAttribute("a", value));
    // Removing the attribute under the cursor moves the cursor on.
    EXPECT_TRUE(node.RemoveAttribute("a"));
    EXPECT_FALSE(node.RemoveAttribute("a"));
    ASSERT_TRUE(node.GetFirstAttribute(name, value));
    EXPECT_EQ(name, "b");
}

TEST(XmlFiles, LoadSkipsToTheFirstCloseBracketAndCutsBlocksAtZero) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.write("Data/Plain.xml", "<root><a/><b/></root>");
    XmlDocument document;
    // The case of this path differs from the file written and it must still open. GetFileName
    // gives back the path as passed.
    ASSERT_TRUE(document.Load(tree.path("data/PLAIN.XML").c_str()));
    EXPECT_EQ(document.GetFileName(), tree.path("data/PLAIN.XML").string());
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetRoot()->GetName(), "a");  // the root's start tag was skipped

    // The rest of a block after a zero byte is dropped: here the first "<c/>".
    std::string text = kDeclaration + "<r>";
    text += '\0';
    // After the declaration come 3 bytes of "<r>", the zero, 255 - 4 - 3 = 248 spaces and the 4
    // bytes of "<c/>", 256 in all. "<d/>" starts right behind them and survives.
    text.append(255 - 4 - 3, ' ');
    text += "<c/>";  // still in the first block after the declaration
    text += "<d/></r>";
    tree.write("zero.xml", text);
    ASSERT_TRUE(document.Load(tree.path("zero.xml").c_str()));
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_EQ(document.FindNode("c", true), nullptr);
    EXPECT_NE(document.FindNode("d", true), nullptr);

    // A failed Load also empties the document: the tree and file name left by zero.xml are gone.
    EXPECT_FALSE(document.Load(tree.path("missing.xml").c_str()));
    EXPECT_EQ(document.GetFirstNode(), nullptr);
    EXPECT_EQ(document.GetFileName(), "");
}

// A file whose records the reader would drop does not load: it is named on
// stderr once, with why, and the document stays empty.
TEST(XmlFiles, AFileReadOnlyInPartDoesNotLoadAndIsNamedWithWhy) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    // Each level named apart and no name beginning another, as the reader
    // matches end tags by the names they begin with.
    std::string opens, closes;
    // Four-digit numbers make every start tag 7 bytes and every end tag 8, which the cutting for
    // cap.xml below relies on. End tags are put in front of the earlier ones, so the innermost
    // element closes first.
    for (int i = 0; i < 300; ++i) {
        opens += "<d" + std::to_string(1000 + i) + ">";
        closes = "</d" + std::to_string(1000 + i) + ">" + closes;
    }
    std::string sameName;
    for (int i = 0; i < 100000; ++i) sameName += "<d>";
    sameName += "<rec/>";
    for (int i = 0; i < 100000; ++i) sameName += "</d>";
    // Byte numbers count from 0 just after the declaration: in "<t><d><d>" the second <d> stands
    // at 6, and in "<t>a > b<rec/>" the tag after the loose bracket stands at 8. Every body holds
    // a <rec/>, the record a partial read could lose.
    const struct {
        const char* file;
        std::string body;
        const char* why;
    } damaged[] = {
        {"around.xml", "<t>" + opens + "<rec/>" + closes + "</t>",
         "it nests deeper than 256 elements"},
        {"before.xml", opens + "x" + closes + "<t><rec/></t>", "it nests deeper than 256 elements"},
        // An element ends at the first end tag of its name, so one nested in
        // another of its name cuts that one short, however deep.
        {"same.xml", "<t>" + sameName + "</t>",
         "the tag at byte 6 is not closed inside \"d\", which ends at the first \"</d\" nested "
         "in it"},
        {"twice.xml", "<t><d><d><rec/></d></d><rec/></t>",
         "the tag at byte 6 is not closed inside \"d\", which ends at the first \"</d\" nested "
         "in it"},
        {"open.xml", "<t><rec><rec/></t>", "the tag at byte 3 is not closed"},
        {"bracket.xml", "<t>a > b<rec/></t>", "the tag at byte 8 is not closed"},
        {"comment.xml", "<t><!-- <rec/></t>", "the tag at byte 3 is not closed"},
        {"stray.xml", "<t></x><rec/></t>", "the tag at byte 3 is not closed"},
    };
    // Files already named are remembered outside the document, so the memory is cleared first to
    // let each of these be named.
    ForgetLoadFailures();
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.file);
        tree.write(d.file, kDeclaration + d.body);
        XmlDocument document;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(document.Load(tree.path(d.file).c_str()));
        // The second Load fails too but adds nothing to stderr, so the captured text must equal a
        // single message.
        EXPECT_FALSE(document.Load(tree.path(d.file).c_str()));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "Cannot load the XML file \"" + tree.path(d.file).string() +
                            "\": " + d.why + ".\n");
        EXPECT_EQ(document.GetFirstNode(), nullptr);
    }
    ForgetLoadFailures();

    // Nesting to the cap, text alone below it, and text after the last tag load.
    const std::string atCap = opens.substr(0, 7 * (XmlDocument::kMaxDepth - 1)) +
                              "<last>words</last>" +
                              closes.substr(closes.size() - 8 * (XmlDocument::kMaxDepth - 1));
    // With the cap at 256, the first 255 start tags (1785 bytes) and the last 255 end tags are
    // kept, so d1000 to d1254 pair up. <last> is then level 256, and its words do not count as a
    // further level.
    tree.write("cap.xml", kDeclaration + atCap + "\r\n trailing");
    XmlDocument document;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(document.Load(tree.path("cap.xml").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(document.FindNode("last", true), nullptr);
}

// A file without an element still loads, as a document without a root,
// but is named on stderr once; a missing one is named by the callers that
// look nowhere else, a damaged one by why it did not load.
TEST(XmlFiles, AFileWithoutAnElementLoadsWithoutARootAndIsNamedOnce) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    // The flag is true where no element follows the declaration. An empty file and one without any
    // ">" count too, while a comment in front of <t/> does not stop that element from becoming the
    // root.
    const struct {
        const char* file;
        std::string bytes;
        bool named;
    } cases[] = {
        {"zero.xml", "", true},
        {"declared.xml", kDeclaration, true},
        {"blank.xml", kDeclaration + "\r\n  \r\n", true},
        {"words.xml", kDeclaration + "no tags at all", true},
        {"nobracket.xml", "<?xml never closed", true},
        {"comment.xml", kDeclaration + "<!-- a note -->", true},
        {"noted.xml", kDeclaration + "<!-- a note --><t/>", false},
    };
    ForgetLoadFailures();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tree.write(c.file, c.bytes);
        XmlDocument document;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(document.Load(tree.path(c.file).c_str()));
        EXPECT_TRUE(document.LoadNamingMissing(tree.path(c.file).c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.named ? "Cannot load the XML file \"" +
                                                                        tree.path(c.file).string() +
                                                                        "\": it holds no element.\n"
                                                                  : "");
        EXPECT_EQ(document.GetRoot() == nullptr, c.named);
    }

    XmlDocument document;
    testing::internal::CaptureStderr();
    // Load says nothing about a missing file, and only the first of the two LoadNamingMissing
    // calls speaks, so three calls give one line. A file that exists but is damaged gets its own
    // reason instead.
    EXPECT_FALSE(document.Load(tree.path("missing.xml").c_str()));
    EXPECT_FALSE(document.LoadNamingMissing(tree.path("missing.xml").c_str()));
    EXPECT_FALSE(document.LoadNamingMissing(tree.path("missing.xml").c_str()));
    tree.write("open.xml", kDeclaration + "<t><rec><rec/></t>");
    EXPECT_FALSE(document.LoadNamingMissing(tree.path("open.xml").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load the XML file \"" + tree.path("missing.xml").string() +
                  "\": it is missing or cannot be read.\n"
                  "Cannot load the XML file \"" +
                  tree.path("open.xml").string() + "\": the tag at byte 3 is not closed.\n");
    ForgetLoadFailures();
}

TEST(XmlFiles, SaveWritesTheTextAndRefusesWhatReadsBackOtherwise) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    XmlDocument document;
    document.SetRoot(Element("root"), true);
    document.GetRoot()->SetAttribute("k", "v & w");
    ASSERT_TRUE(document.Save(tree.path("New.Xml").c_str()));
    EXPECT_EQ(tree.read("New.Xml"), document.ToString());

    EXPECT_FALSE(document.Save(tree.path("no/such/folder/x.xml").c_str()));
    // On Linux this device opens for writing and then fails writes as a full disk would, so Save
    // must notice errors that come after the open.
    EXPECT_FALSE(document.Save("/dev/full"));

    // Each row has one part that would read back differently: a quote ends the value early, "<" or
    // ">" upsets the bounds of the tag, and a space, "/" or "=" splits a name. Empty names are
    // refused as well.
    const struct {
        const char* name;
        const char* attribute;
        const char* value;
    } refused[] = {
        {"root", "k", "say \"hi\""}, {"root", "k", "a>b"},
        {"root", "k", "a<b"},        {"ro ot", "k", "v"},
        {"ro/ot", "k", "v"},         {"ro=ot", "k", "v"},
        {"ro>ot", "k", "v"},         {"root", "k k", "v"},
        {"root", "k=", "v"},         {"", "k", "v"},
        {"root", "", "v"},           {"root", "k", "<!--"},
    };
    for (const auto& r : refused) {
        XmlDocument bad;
        bad.SetRoot(Element(r.name), true);
        bad.GetRoot()->SetAttribute(r.attribute, r.value);
        EXPECT_FALSE(bad.Save(tree.path("bad.xml").c_str()))
            << r.name << " " << r.attribute << " " << r.value;
    }
    // Every refused save above aimed at this one path, and none may have left text in it.
    EXPECT_EQ(tree.read("bad.xml"), "");

    // "item" around a written "itemlist" would end at "</itemlist".
    XmlDocument prefixed;
    prefixed.SetRoot(Element("item"), true);
    prefixed.GetRoot()->AddChild(Element("itemlist"));
    // Without children the inner node is written as <itemlist/>, so there is no end tag to mistake
    // for the one of "item". The child added next gives it one, and the same tree is then refused.
    EXPECT_TRUE(prefixed.Save(tree.path("ok.xml").c_str()));
    prefixed.GetRoot()->GetFirstChildRaw()->AddChild(Element("x"));
    EXPECT_FALSE(prefixed.Save(tree.path("bad.xml").c_str()));
}

}  // namespace
