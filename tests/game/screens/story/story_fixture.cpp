/*
 * Builds the world the story tests run in and takes it down again. SetUp starts a game session,
 * loads the language table, installs the music manager and the services, then hands a newspaper
 * and a story screen to a new screen manager; a test may then script draws, enter the city or
 * rewrite the headlines. The scripted draws are static and outlive a test, so each set-up clears
 * them. TearDown detaches what the fixture owns before the session is destroyed. BoundsOf and
 * DrewBox turn logged draws into checks on screen rectangles.
 */
#include "tests/game/screens/story/story_fixture.h"

#include <algorithm>
#include <fstream>

#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"

namespace story_test {

namespace {

// Every text the screens read, each its own line; the headlines by name.
std::string LanguageTable() {
    std::string table;
    for (const char* line :
         {"33 0 StoryReplay Text8448", "33 1 StoryRestart Text8449", "33 2 StoryQuit Text8450",
          "44 2 PaperGood Text11266", "44 3 PaperBad Text11267"})
        table += std::string(line) + "\r\n";
    for (int n = 0; n < 20; ++n)
        table += "60 " + std::to_string(n) + " HeadlineXml" + std::to_string(n) + " Headline" +
                 std::to_string(n) + "\r\n";
    return table;
}

}  // namespace

std::vector<uint32_t> ScriptedDraws::draws;
size_t ScriptedDraws::next = 0;

uint32_t ScriptedDraws::Next() { return next < draws.size() ? draws[next++] : 0u; }

int RecordingTrack::Count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

RecordingTrack* TrackMusic::Track(const std::string& name) const {
    // Searches from the newest, so a name opened twice yields the later track.
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
        if ((*it)->name == name) return it->get();
    return nullptr;
}

void StoryTest::SetUp() {
    GameModelTest::SetUp();
    CreateGameSession();
    const std::string table = LanguageTable();
    // Widening char by char gives correct UTF-16 only because the table is plain ASCII; the size
    // passed on is in bytes, hence twice the length.
    const std::u16string wide(table.begin(), table.end());
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(wide.data()), wide.size() * 2);
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    gMusicManager = &music;
    app->currentTrack = &background;
    ScriptedDraws::draws.clear();
    ScriptedDraws::next = 0;
    GameServices_Setup() = {};
    FakeLog_Clear();
    GameServices services{};
    FakeGame_FillGameServices(services);
    Newspaper_FillGameServices(services);
    Story_FillGameServices(services);
    SetGameServices(&services);
    // paper is still null here, so this only writes the file; the paper's Init below reads it.
    WriteHeadlines(3);

    app->screens = new ScreenManager();
    paper = new SKNewspaper(ScriptedDraws::Next);
    ASSERT_TRUE(paper->Init());
    ASSERT_TRUE(app->screens->AddChild(paper));
    story = new StoryScreen();
    ASSERT_TRUE(story->Init());
    ASSERT_TRUE(app->screens->AddChild(story));
}

void StoryTest::TearDown() {
    // The fixture owns the city, so the manager must let go of it before reset destroys it. The
    // null checks allow for a SetUp that stopped early.
    if (app && app->screens && city) app->screens->RemoveChild(city.get());
    city.reset();
    // The tracks are the fixture's, not the application's to release.
    app->currentTrack = nullptr;
    gMusicManager = nullptr;
    SetGameServices(nullptr);
    DestroyGameSession();
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void StoryTest::EnterCity() {
    city = std::make_unique<SKCity>();
    ASSERT_TRUE(city->Load(0));
    ASSERT_TRUE(app->screens->AddChild(city.get()));
    app->screens->SetMode(GameMode::City);
    ASSERT_EQ(Mode(), GameMode::City);
}

void StoryTest::WriteHeadlines(int count) {
    std::ofstream out(DataPath("Zedizovo/events.xml"), std::ios::binary);
    out << "<events><halt text=\"EventHaltXml\"/><headlines>";
    for (int n = 0; n < count; ++n) out << "<headline text=\"HeadlineXml" << n << "\"/>";
    out << "</headlines></events>";
    // Closed first, so that the paper reads the complete file and not one still partly in the
    // buffer.
    out.close();
    if (paper) {
        ASSERT_TRUE(paper->Init());
    }
}

int StoryTest::Mode() const { return app->screens->GetMode(); }

Box BoundsOf(const test::EngineCall& draw) {
    // Starts inside out, so the first vertex sets all four sides; a draw without vertices keeps
    // left greater than right.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const RwDxIm2DVertex& v : draw.vertices) {
        box.left = std::min(box.left, v.x);
        box.top = std::min(box.top, v.y);
        box.right = std::max(box.right, v.x);
        box.bottom = std::max(box.bottom, v.y);
    }
    return box;
}

bool DrewBox(const test::EngineCallLog& log, const Box& box, float tolerance) {
    auto near = [tolerance](float a, float b) { return a >= b - tolerance && a <= b + tolerance; };
    // One draw must match on all four sides; two draws that together fill the box do not count.
    for (const test::EngineCall* draw : log.Draws()) {
        const Box b = BoundsOf(*draw);
        if (near(b.left, box.left) && near(b.top, box.top) && near(b.right, box.right) &&
            near(b.bottom, box.bottom))
            return true;
    }
    return false;
}

}  // namespace story_test
