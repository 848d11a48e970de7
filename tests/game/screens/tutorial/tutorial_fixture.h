#pragma once

// The tutorial tests' world: the shop tests' application and company in
// city 0 with a session and the sample text table, a screen manager holding
// the real tutorial screen, the recording fakes of the game services with
// the tutorial's own entries over them, the fake log on. A test writes the
// script and events the screen reads, with texts of its own, or reads the
// sample ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_context.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/menu_page.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/stub_pda_page.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/page_ids.h"
#include "game/screens/tutorial_screen.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/data_directory.h"

namespace tutorial_test {

// Texts the test scripts name, with what the table holds for them.
inline const std::vector<std::pair<std::string, std::u16string>> kTexts = {
    {"OneXml", u"Page one"},     {"TwoXml", u"Page two"},
    {"ThreeXml", u"Page three"}, {"HaltXml", u"They stopped"},
    {"PoisonXml", u"Spoiled"},   {"FourXml", u"Page four"},
    {"EndXml", u"All done"},     {"HarbourXml", u"The harbour"},
    {"CostXml", u"Pay ;cost;."}, {"CostTwiceXml", u";cost; or ;cost;"},
};

class TutorialTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        AddTexts();
        CreateGameSession();
        GameServices_Setup() = {};
        GameServices services{};
        FakeGame_FillGameServices(services);
        Tutorial_FillGameServices(services);
        SetGameServices(&services);
        app->screens = new ScreenManager();
        screen = new TutorialScreen();
        app->screens->AddChild(screen);
        MenuPage::AllowedButtons().clear();
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    void TearDown() override {
        page_.reset();
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameServices(nullptr);
        DestroyGameSession();
        AppContext_Reset();  // the texts added
        ShopTest::TearDown();
    }

    // The documents the screen reads at Init, each behind the declaration
    // the reader passes over.
    void WriteDocuments(const std::string& script, const std::string& events = "<events/>") {
        const std::string declaration = "<?xml version=\"1.0\"?>\n";
        ASSERT_TRUE(Mkdata_WriteFile(DataPath(TutorialScreen::kScriptFile), declaration + script));
        ASSERT_TRUE(Mkdata_WriteFile(DataPath(TutorialScreen::kEventsFile), declaration + events));
    }
    // A fresh screen in the manager, Init over that script, the game's
    // settings, then the activation the screen manager gives screen 10.
    void Start(const std::string& script, int32_t gameType = GameType::Tutorial,
               int32_t tutorial = 0) {
        delete screen;
        screen = new TutorialScreen();
        app->screens->AddChild(screen);
        WriteDocuments(script);
        ASSERT_TRUE(screen->Init());
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, gameType);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, tutorial);
        Activate(true);
    }
    void Activate(bool on) {
        screen->active = on;
        screen->OnActivate(on);
    }
    static const GameSettings& Settings() { return GetGame().company->GetSettings(); }
    static const std::u16string& Text(const std::string& name) {
        return Unicode::GetTextByName(name);
    }
    // A tutorial 0 script of these steps.
    static std::string Navigation(const std::string& steps) {
        return "<tutorial><navigation>" + steps + "</navigation></tutorial>";
    }
    // The first element of the script, depth first, whose text is that;
    // null when none.
    XmlNode* StepOf(const std::string& text) const {
        return FindText(screen->Script().GetRoot(), text);
    }
    // The step's text attribute at the cursor, "" without a cursor.
    std::string CursorText() const {
        return screen->Cursor() ? screen->Cursor()->GetAttribute("text") : std::string();
    }
    static bool Logged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // An organiser page for the fake organiser to find; it plays nothing.
    PdaPage* Page() {
        if (!page_) page_.reset(FakeGame_MakePdaPage(PdaPageId::Main));
        return page_.get();
    }

    TutorialScreen* screen = nullptr;  // the screen manager's

private:
    std::unique_ptr<PdaPage> page_;

    static XmlNode* FindText(XmlNode* node, const std::string& text) {
        for (; node; node = node->GetNextSibling()) {
            if (node->GetAttribute("text") == text) return node;
            if (XmlNode* inner = FindText(node->GetFirstChildRaw(), text)) return inner;
        }
        return nullptr;
    }
    static void AddTexts() {
        std::u16string table;
        int entry = 0;
        for (const auto& [name, text] : kTexts) {
            for (char c : "200 " + std::to_string(entry++) + " " + name + " ") table += char16_t(c);
            table += text + u"\r\n";
        }
        std::vector<uint8_t> bytes;
        for (char16_t unit : table) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
        Unicode::ReadTable(bytes.data(), bytes.size());
    }
};

}  // namespace tutorial_test
