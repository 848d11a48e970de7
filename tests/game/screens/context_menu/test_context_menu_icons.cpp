// The icon file: which elements name which icon, and the menu's start-up
// over the sample file and without one.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/main_framework.h"
#include "framework/scene/xml_document.h"
#include "game/screens/context_menu.h"
#include "game/screens/context_menu_icons.h"
#include "tests/game/screens/context_menu/context_menu_fixture.h"
#include "tools/mkdata/context_menu_data.h"

namespace context_menu_test {
namespace {

// Checks how icon elements in XML become a table of texture paths indexed by id, and how the menu
// starts with and without that file. Snippets go through a helper that parses them and hands the
// document to the reader; a table of cases then checks one slot and counts the filled ones. The
// fixture test reads the sample file first and takes it away afterwards, so its order matters.
ContextMenuIconPaths Read(const std::string& body) {
    XmlDocument document;
    // The root element lets a body hold several siblings, as "later wins" does. ASSERT_TRUE needs
    // a void function, so a failed parse is recorded and reading goes on.
    EXPECT_TRUE(document.ParseText("<menus>" + body + "</menus>", nullptr, nullptr));
    return ReadContextMenuIcons(document);
}

TEST(ContextMenuIconsTest, EveryIconElementNamesItsIdsTexture) {
    struct Case {
        const char* what;
        const char* body;
        // For a refused id this is just a valid slot to look at: 28 looks at 27, -1 at 0.
        int id;
        const char* path;  // what the id gets
    };
    const Case cases[] = {
        {"top level", "<icon id=\"3\" path=\"a\"/>", 3, "a"},
        {"nested", "<g><h><icon id=\"27\" path=\"deep\"/></h></g>", 27, "deep"},
        {"later wins", "<icon id=\"5\" path=\"x\"/><g><icon id=\"5\" path=\"y\"/></g>", 5, "y"},
        {"blanks and trailing text", "<icon id=\" 7th\" path=\"p\"/>", 7, "p"},
        {"empty path", "<icon id=\"4\" path=\"\"/>", 4, ""},
        {"no id", "<icon path=\"p\"/>", 0, ""},
        {"not a number", "<icon id=\"x1\" path=\"p\"/>", 1, ""},
        {"past the last", "<icon id=\"28\" path=\"p\"/>", 27, ""},
        {"negative", "<icon id=\"-1\" path=\"p\"/>", 0, ""},
        {"beyond int", "<icon id=\"99999999999999999999\" path=\"p\"/>", 0, ""},
        {"other element", "<iconx id=\"2\" path=\"p\"/>", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContextMenuIconPaths paths = Read(c.body);
        EXPECT_EQ(paths[size_t(c.id)], c.path);
        // Counting over the whole table catches a path stored under a wrong id: "x1" must leave 0
        // slots filled, "later wins" exactly 1.
        int named = 0;
        for (const std::string& path : paths) named += path.empty() ? 0 : 1;
        EXPECT_EQ(named, *c.path ? 1 : 0);
    }
}

class ContextMenuStartTest : public ContextMenuTest {};

TEST_F(ContextMenuStartTest, TheSampleFileNamesEveryIconAndAMissingFileFailsStartUp) {
    XmlDocument document;
    ASSERT_TRUE(document.Load(kContextMenuIconFile));
    const ContextMenuIconPaths paths = ReadContextMenuIcons(document);
    for (int icon = 0; icon < kContextMenuIcons; ++icon)
        EXPECT_EQ(paths[size_t(icon)], Mkdata_ContextIconPath(icon));

    HideData(kContextMenuIconFile);
    ContextMenu without;
    // Emptied so that the message compared below can only come from this Init.
    app->failure.clear();
    EXPECT_FALSE(without.Init());
    EXPECT_EQ(app->failure, "Cannot read \"Menus/ContextMenus/contextmenus.xml\".");
}

}  // namespace
}  // namespace context_menu_test
