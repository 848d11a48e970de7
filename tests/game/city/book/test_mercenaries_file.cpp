// The contacts' file: prices and node texts, however many the file holds.

#include <string>

#include "framework/scene/xml_document.h"
#include "game/city/mercenaries_file.h"
#include "tests/game/city/book/book_fixture.h"

namespace book_test {
namespace {

// Parses the text from memory. A parse failure is recorded but does not stop the test, so the
// reading still runs on whatever the document holds.
MercenaryTexts Read(const std::string& xml) {
    XmlDocument document;
    EXPECT_TRUE(document.ParseText(xml, nullptr, nullptr));
    return ReadMercenaries(document);
}

std::string Actions(int count, const std::string& price) {
    std::string xml;
    for (int i = 0; i < count; ++i) xml += "<action price=\"" + price + "\"/>";
    return xml;
}

// Numbers the text names from 0, so that node i of the result can be compared with node i of the
// generated table.
std::string Nodes(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) xml += "<node text=\"BookNode" + std::to_string(i) + "Xml\"/>";
    return xml;
}

// The generated table names the node texts, so what was read can be told.
TEST_F(BookTest, TheFileGivesAtMostNinePricesAndThirtyNineTextsTheRestEmpty) {
    struct Case {
        const char* what;
        std::string xml;
        int prices, texts;
    };
    // Ten prices and 41 texts go past the limits of 9 and 39, and the bare root has neither list.
    const Case cases[] = {
        {"more than the book holds",
         "<m><a>" + Actions(10, "12") + "</a><n>" + Nodes(41) + "</n></m>", 9, 39},
        {"fewer", "<m><a>" + Actions(4, "12") + "</a><n>" + Nodes(7) + "</n></m>", 4, 7},
        {"none", "<m/>", 0, 0},
    };
    const MercenaryTexts& generated = book->Texts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MercenaryTexts read = Read(c.xml);
        // A price is held at a hundred times the file's number, so 12 becomes 1200; places the
        // file does not fill stay 0.
        for (int i = 0; i < kMercenaryJobs; ++i) EXPECT_EQ(read.prices[i], i < c.prices ? 1200 : 0);
        for (int i = 0; i < kMercenaryNodes; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read.nodes[i], i < c.texts ? generated.nodes[i] : u"");
            // Without this, a text name that resolved to nothing on both sides would compare equal
            // and pass.
            if (i < c.texts) {
                EXPECT_FALSE(read.nodes[i].empty());
            }
        }
    }
}

// Each row gives a small document and the first two prices it must yield, in hundredths of the
// file's unit.
TEST_F(BookTest, ThePricesComeFromTheFirstRunOfActionSiblingsHeldInRange) {
    struct Case {
        const char* what;
        std::string xml;
        int32_t first, second;
    };
    // In the second row the 9 is a sibling of the element holding the 3, so it belongs to a later
    // run and the second price stays 0. In the last, 21474837 times 100 would pass the 32-bit
    // limit of 2147483647, so both prices are held at 2147483600, the largest whole hundred that
    // fits.
    const Case cases[] = {
        {"siblings of other names are passed over",
         "<m><a><action price=\"5\"/><x/><action price=\"7\"/></a></m>", 500, 700},
        {"found deep, later runs ignored",
         "<m><b><c><action price=\"3\"/></c><action price=\"9\"/></b></m>", 300, 0},
        {"not a number", "<m><action price=\"abc\"/><action/></m>", 0, 0},
        {"negative", "<m><action price=\"-40\"/><action price=\"1\"/></m>", 0, 100},
        {"too large", "<m><action price=\"99999999999999999999\"/><action price=\"21474837\"/></m>",
         2147483600, 2147483600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MercenaryTexts read = Read(c.xml);
        EXPECT_EQ(read.prices[0], c.first);
        EXPECT_EQ(read.prices[1], c.second);
    }
}

// Checks that the generated file fills all the places, since a short file would leave zeros and
// empty texts without failing to load.
TEST_F(BookTest, TheBookReadsTheGeneratedFile) {
    for (int i = 0; i < kMercenaryJobs; ++i) EXPECT_GT(book->Texts().prices[i], 0) << i;
    for (int i = 0; i < kMercenaryNodes; ++i) EXPECT_FALSE(book->Texts().nodes[i].empty()) << i;
}

}  // namespace
}  // namespace book_test
