// The harness fed by a seeded mutator, and random trees within the dialect
// written and read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_write_check.h"
#include "tests/fuzz/xml_round_trip.h"

namespace {

// Puts random trees and damaged text through the XML reader and writer. TreeMaker builds trees
// that stay within the dialect; one test writes them, parses the text and compares both tree and
// text, while another uses some as seeds for Mutate, whose output goes through Feed. Each
// generator starts from a fixed seed and is shared by the calls that draw from it, so adding or
// moving a draw changes the inputs that follow.
constexpr int kMutatedRounds = 20000;

void Feed(const std::string& bytes) {
    XmlRoundTrip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string RandomBytes(std::mt19937& random, int count, const std::string& excluded) {
    std::string text;
    // Draws 1 to 255, never NUL, and rejects excluded bytes; the excluded set must leave some byte
    // over, or a count above 0 would loop for ever.
    while (static_cast<int>(text.size()) < count) {
        const char c = static_cast<char>(random() % 255 + 1);
        if (excluded.find(c) == std::string::npos) text += c;
    }
    return text;
}

// Names are unique and none begins another, as the dialect needs of
// elements that carry end tags.
class TreeMaker {
public:
    explicit TreeMaker(uint32_t seed) : random_(seed) {}

    XmlNode* Element(int depth) {
        XmlNode* node = new XmlNode;
        // The random part holds no underscore and the number keeps four digits, so no name can
        // begin another. At most 3 children per element over 6 levels give 1093 elements, far too
        // few for the serial to reach a fifth digit.
        node->SetName(RandomBytes(random_, 1 + random_() % 3, kNotInNames) + "_" +
                      std::to_string(1000 + serial_++));
        for (int i = random_() % 4; i > 0; --i) {
            node->SetAttribute(RandomBytes(random_, 1 + random_() % 5, kNotInNames),
                               RandomBytes(random_, random_() % 12, kNotInValues));
        }
        const int children = depth < 6 ? static_cast<int>(random_() % 4) : 0;
        for (int i = 0; i < children; ++i)
            node->AddChild(random_() % 5 == 0 ? Comment() : Element(depth + 1));
        return node;
    }

    XmlNode* Comment() {
        XmlNode* node = new XmlNode;
        // The reader cuts a comment's text at its first ">", and a "-" in the body could form an
        // early "--", so neither may be drawn.
        node->SetText("!--" + RandomBytes(random_, random_() % 10, "<>-") + "--");
        return node;
    }

    bool Chance(int inN) { return random_() % inN == 0; }

private:
    static constexpr const char* kNotInNames = " \r\n\t/=<>\"!_";
    static constexpr const char* kNotInValues = "\"<>!";
    std::mt19937 random_;
    int serial_ = 0;
};

TEST(XmlRoundTrip, RandomTreesComeBackEqual) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        TreeMaker maker(seed);
        XmlDocument document;
        XmlNode* root = maker.Element(0);
        if (maker.Chance(3)) {
            // A leading comment holds the root as the reader links it.
            XmlNode* comment = maker.Comment();
            comment->AddChild(root);
            comment->SetNextSibling(root);
            document.SetRoot(comment, true);
        } else {
            document.SetRoot(root, true);
        }
        ASSERT_TRUE(IsWritableTree(document.GetFirstNode())) << seed;
        const std::string written = document.ToString();
        XmlDocument again;
        // ToString opens with a tag that is not part of the tree, so parsing starts after the
        // first ">".
        again.ParseText(written.substr(written.find('>') + 1), nullptr, nullptr);
        EXPECT_TRUE(SameXmlTree(document.GetFirstNode(), again.GetFirstNode())) << seed;
        EXPECT_EQ(again.ToString(), written) << seed;
    }
}

std::string Mutate(std::mt19937& random, std::string bytes) {
    // The NUL entry is built by count, because the literal "\0" would convert to an empty string.
    static const std::string kInserts[] = {"<", ">", "\"", "=", "/", "!--", std::string(1, '\0'),
                                           "</"};
    for (int edits = 1 + random() % 4; edits > 0; --edits) {
        const size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        switch (random() % 4) {
            case 0:
                bytes.resize(at);
                break;
            case 1:
                // The position may equal the size, which suits resizing and inserting but has no
                // byte to flip.
                if (at < bytes.size())
                    bytes[at] = static_cast<char>(bytes[at] ^ (1u << (random() % 8)));
                break;
            default:
                bytes.insert(at, kInserts[random() % std::size(kInserts)]);
                break;
        }
    }
    return bytes;
}

TEST(XmlFuzz, SeededMutatorFindsNoFault) {
    std::mt19937 random(20261214);
    std::vector<std::string> seeds = {
        "<root a=\"1\" b=\"2\"><!-- c --><x y=\"z\"/><item><itemlist/></item></root><tail/>",
        "<a><b><c k=\"v\"></c></b></a>",
    };
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        TreeMaker maker(seed);
        XmlDocument document;
        document.SetRoot(maker.Element(0), true);
        seeds.push_back(document.ToString());
    }
    // A fixed number of rounds: the same inputs on every machine.
    for (int round = 0; round < kMutatedRounds; ++round)
        Feed(Mutate(random, seeds[random() % seeds.size()]));
}

TEST(XmlFuzz, HugeInputsStayBounded) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    Feed(deep);
    // Half of the 700000 bytes holds all 100000 opening tags but only 12500 end tags, so the end
    // tags run out.
    Feed(deep.substr(0, deep.size() / 2));

    Feed("<a v=\"" + std::string(1 << 20, 'x') + "\"/>");
    Feed("<a v=\"" + std::string(1 << 20, 'x'));
    Feed(std::string(1 << 20, '<'));
}

}  // namespace
