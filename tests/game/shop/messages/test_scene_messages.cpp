// The generated level-1 shop's scene as a receiver: the games its messages
// start through the recording host, the context menu's commands and
// lookups, and the order its positional sounds are set up in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/inches.h"
#include "game/model/table_records.h"
#include "game/shop/appliance.h"
#include "game/shop/general_staff.h"
#include "tests/game/shop/shop_tick_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

// The fixture behind every test here. Messages go straight into the scene's own handler, so a test
// sees the handler's answer and its effects as soon as Send returns.
class SceneMessageTest : public ShopTickTest {
protected:
    static constexpr int kGirlId = 3;
    static constexpr int kJuicer = kMkdataJuicerFacility;

    // The tests leave runningHost pointing at the fixture's host, so it is cleared before the base
    // class takes its own objects down.
    void TearDown() override {
        process().runningHost = nullptr;
        ShopTickTest::TearDown();
    }
    // The message is passed by address, so a temporary built in the call stays valid until
    // OnMessage has returned.
    bool Send(const ActorMessage& message) { return scene->OnMessage(&message); }
};

// Each request on a fresh state: what it answers, the host it leaves
// running, the participant it leaves and the launch the host saw.
TEST_F(SceneMessageTest, GamesStartOnlyWhenNoneRunsAndTheHostAgrees) {
    FakeZinnet* girl = AddGirl(kGirlId, 0);
    FakePatron* customer = QueueAtCounter(girl);
    // answer is what OnMessage returns, while hostLeft is whether a host is running afterwards.
    // They differ for a request during a game: it is answered false, yet the earlier host stays.
    struct Case {
        const char* what;
        ActorMessage message;
        bool gameRunning;
        bool hostAgrees;
        bool onFloor;
        bool answer;
        bool hostLeft;
        int32_t participant;
        const char* launch;  // null: nothing launched
    };
    const int32_t before = 42;  // the participant of a game already running
    // Two kinds of refusal are kept apart. A fight upstairs or a request during a game never
    // reaches the host, so nothing is logged. When the host itself refuses, its launch line is
    // logged, ending in 0 instead of 1, but no host is left running and the participant is still
    // 42.
    const Case cases[] = {
        {"a fight on the floor", ActorMessage::WithActor(MsgStartPatronPounding, customer), false,
         true, true, true, true, kGirlId, "MiniGameHost Launch 4 shop 1"},
        {"a fight upstairs", ActorMessage::WithActor(MsgStartPatronPounding, customer), false, true,
         false, false, false, before, nullptr},
        {"a fight during a game", ActorMessage::WithActor(MsgStartPatronPounding, customer), true,
         true, true, false, true, before, nullptr},
        {"the gamble", ActorMessage::Plain(MsgStartGeezerGamble), false, true, true, true, true,
         before, "MiniGameHost Launch 7 shop 1"},
        {"the gamble refused", ActorMessage::Plain(MsgStartGeezerGamble), false, false, true, false,
         false, before, "MiniGameHost Launch 7 shop 0"},
        {"a walk-out", ActorMessage::Number(MsgStaffWalksOut, 7), false, true, true, true, true, 7,
         "MiniGameHost Launch 8 shop 1"},
        {"a walk-out during a game", ActorMessage::Number(MsgStaffWalksOut, 7), true, true, true,
         false, true, before, nullptr},
        {"a walk-out refused", ActorMessage::Number(MsgStaffWalksOut, 7), false, false, true, false,
         false, before, "MiniGameHost Launch 8 shop 0"},
        {"an unknown message", ActorMessage::Plain(MsgCustomerLeft), false, true, true, false,
         false, before, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because a game started by the case before would otherwise still
        // count as running and block this one.
        process().runningHost = c.gameRunning ? host : nullptr;
        // Assigned rather than appended, so an answer left over from a case that launches nothing
        // cannot serve a later one.
        host->launchAnswers = {c.hostAgrees};
        // Two calls, each keeping the half it does not change: the first sets the participant to
        // 42 with the pounder as he is, the second drops the pounder and keeps the 42. A case that
        // starts nothing must leave exactly this state.
        scene->Customers().NoteForGame(scene->Customers().Pounder(), before);
        scene->Customers().NoteForGame(nullptr, scene->Customers().ParticipantId());
        // The walk grid is what puts the customer on the floor or upstairs; only the fight cases
        // depend on it.
        customer->SetWalkGrid(c.onFloor ? &scene->Grids().Floor() : &scene->Grids().Upper());
        // Cleared after the setup, so the lines compared below come from this message alone.
        FakeLog_Clear();
        EXPECT_EQ(Send(c.message), c.answer);
        EXPECT_EQ(process().runningHost, c.hostLeft ? host : nullptr);
        EXPECT_EQ(scene->Customers().ParticipantId(), c.participant);
        EXPECT_EQ(FakeLog_Lines(),
                  c.launch ? std::vector<std::string>{c.launch} : std::vector<std::string>{});
        // Only a fight that really started records the customer as the pounder. A walk-out changes
        // the participant to 7 but leaves the pounder null.
        const bool fought = c.message.type == MsgStartPatronPounding && c.answer;
        EXPECT_EQ(scene->Customers().Pounder(), fought ? customer : nullptr);
    }
}

// Away from a girl's line the player's order to throw him out has the girl
// he was set on fight him: walking out, or in a line only staff serve.
TEST_F(SceneMessageTest, AFightAwayFromAGirlsLineIsWithTheGirlSetOnHim) {
    FakeZinnet* girl = AddGirl(kGirlId, 0);
    ServePoint* staffedPoint = scene->Grids().Points().at(0).get();
    // The point is taken and given a general staff member, so its line offers no girl to fight
    // him.
    staffedPoint->Take();
    staffedPoint->Post(AddStaff(200, 0));
    // The cast gives both elements the type ServePoint*; a bare nullptr beside a pointer would not
    // let the loop's list deduce one type.
    for (ServePoint* point : {static_cast<ServePoint*>(nullptr), staffedPoint}) {
        SCOPED_TRACE(point ? "in a line only staff serve" : "walking out");
        FakePatron* customer = AddCustomer(point ? 2 : 13);
        customer->SetServePoint(point);
        customer->SetWalkGrid(&scene->Grids().Floor());
        // The girl named here is the source of the expected participant 3, since neither a null
        // serve point nor a staffed one supplies her.
        customer->FightWith(girl);
        // The first pass ends with a game running, and a second fight would be refused while it
        // does.
        process().runningHost = nullptr;
        host->launchAnswers = {true};
        FakeLog_Clear();
        EXPECT_TRUE(Send(ActorMessage::WithActor(MsgStartPatronPounding, customer)));
        EXPECT_EQ(scene->Customers().ParticipantId(), kGirlId);
        EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"MiniGameHost Launch 4 shop 1"});
    }
}

// Message 18 with the value to the lead girl, else the lead staff member
// (as a cleaning job), else to nobody.
TEST_F(SceneMessageTest, TheLeadStaffMessageGoesToTheGirlElseTheStaffMember) {
    FakeZinnet* girl = AddGirl(kGirlId, 0);
    GeneralStaff* member = AddStaff(200, 1);
    // The last two fields count what one SendLeadStaffMessage call leaves behind. With both leads
    // appointed the girl gets one message and the member no job, so the value is never given to
    // both.
    struct Case {
        bool girlLeads;
        bool memberLeads;
        size_t girlMessages;
        size_t memberJobs;
    };
    for (const Case& c :
         {Case{true, true, 1, 0}, Case{false, true, 0, 1}, Case{false, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.girlLeads << c.memberLeads);
        // The same two characters serve all the cases, so the message and the job of the case
        // before are dropped first; otherwise the counts would add up.
        girl->messages.clear();
        WorkerTestSeam::ForgetCleaningJobs(*member);
        scene->Staff().AppointLeadGirl(c.girlLeads ? girl : nullptr);
        scene->Staff().AppointLeadStaff(c.memberLeads ? member : nullptr);
        scene->SendLeadStaffMessage(kJuicer);
        ASSERT_EQ(girl->messages.size(), c.girlMessages);
        if (c.girlMessages) {
            EXPECT_EQ(girl->messages[0].type, MsgApplianceMess);
            EXPECT_EQ(girl->messages[0].GetNumber(), kJuicer);
        }
        // The staff member's side shows up as a job and not as a stored message: the value sent
        // becomes the key and the kind of cleaning the entry.
        ASSERT_EQ(member->Cleaning().Jobs().size(), c.memberJobs);
        if (c.memberJobs) {
            EXPECT_EQ(member->Cleaning().Jobs().at(kJuicer), Worker::kCleanAppliance);
        }
    }
}

// Each command on a freshly installed juicer in the given slot state.
TEST_F(SceneMessageTest, CommandsCleanRepairAndSellAnApplianceNotInUse) {
    FakeZinnet* girl = AddGirl(kGirlId, 0);
    // The clean command is observed through the lead girl, whose stored messages show whether
    // cleaning was asked for.
    scene->Staff().AppointLeadGirl(girl);
    Shop& shop = *scene->GetShop();
    struct Case {
        const char* what;
        int command;
        int32_t slotState;
        bool cleaningAsked;
        int32_t damageAfter;
        bool installedAfter;
        int32_t slotStateAfter;
    };
    // Each case starts with damage 3. Cleaning only asks the lead and leaves the 3, while repair
    // brings it to 0 at once. A sale takes the appliance out and the slot goes to state 0, but a
    // slot in use keeps both its appliance and its state 2.
    const Case cases[] = {
        {"clean", ShopScene::kCommandClean, SlotState::Installed, true, 3, true, 1},
        {"repair", ShopScene::kCommandRepair, SlotState::Installed, false, 0, true, 1},
        {"sell", ShopScene::kCommandSell, SlotState::Installed, false, 3, false, 0},
        {"sell in use", ShopScene::kCommandSell, SlotState::InUse, false, 3, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacilityDef* juicer = FindFacilityByType(kJuicer);
        ASSERT_NE(juicer, nullptr);
        // Installs only when the juicer is absent: at the first case, and again after the sale has
        // removed it. State and wear are set afterwards, so the command meets the case's values
        // and not those of a new appliance.
        if (!scene->FindAppliance(kJuicer)) {
            ASSERT_TRUE(scene->InstallAppliance(juicer));
        }
        model_kit::PutSlotInState(shop, kJuicer, c.slotState);
        model_kit::WearSlot(shop, kJuicer, 3);
        model_kit::ReachCash(company(), 1000);
        girl->messages.clear();
        scene->RunApplianceCommand(c.command, kJuicer);
        // The emptiness test comes first because the repair and sell cases may leave no message to
        // index.
        const bool asked = !girl->messages.empty() && girl->messages[0].type == MsgApplianceMess &&
                           girl->messages[0].GetNumber() == kJuicer;
        EXPECT_EQ(asked, c.cleaningAsked);
        EXPECT_EQ(shop.GetSlotDamage(kJuicer), c.damageAfter);
        EXPECT_EQ(scene->FindAppliance(kJuicer) != nullptr, c.installedAfter);
        EXPECT_EQ(shop.GetSlotState(kJuicer), c.slotStateAfter);
    }
}

// A decal wins over trash even when its kind is 0: cell 12 holds both a scorch and trash and
// answers 0, so 0 is a real kind and -1 alone means no mess. Cell 14 has only trash, and cell 16
// and the key -1 have nothing.
TEST_F(SceneMessageTest, ACellsMessKindIsItsDecalsElseTrashElseNone) {
    ShopSceneTestSeam::LayMessDecal(*scene, 10, MessDecal(0, 0, 4, MessDecal::kFadingIn, {}));
    ShopSceneTestSeam::LayMessDecal(*scene, 12, MessDecal::Scorch(0, 0, {}));
    ShopSceneTestSeam::LayTrash(*scene, 12, TrashObject{});
    ShopSceneTestSeam::LayTrash(*scene, 14, TrashObject{});
    struct Case {
        int key;
        int kind;
    };
    for (const Case& c : {Case{10, 4}, Case{12, 0}, Case{14, ShopScene::kTrashMessKind},
                          Case{16, -1}, Case{-1, -1}})
        EXPECT_EQ(scene->GetCellMessKind(c.key), c.kind) << c.key;
    ShopSceneTestSeam::ForgetMess(*scene);
}

// Message 28 hands the character to the follow camera and is always taken.
TEST_F(SceneMessageTest, TheCameraMessageFollowsTheCharacter) {
    FakePatron* customer = AddCustomer(2);
    // The camera knows its target by name, and that name is the roster number written as text,
    // here "17".
    customer->rosterNumber = 17;
    EXPECT_TRUE(Send(ActorMessage::WithActor(MsgFocusCamera, customer)));
    EXPECT_EQ(scene->Cameras().FollowCamera()->targetName, "17");
    EXPECT_TRUE(scene->Cameras().Following());
    scene->NextCamera();
    // Without a character the message is still answered true, but the scene is not following
    // anyone afterwards.
    EXPECT_TRUE(Send(ActorMessage::WithActor(MsgFocusCamera, nullptr)));
    EXPECT_FALSE(scene->Cameras().Following());
}

// Records the order the sound is set up in.
class OrderedSound : public RecordingSound {
public:
    // The setters pass the value to the base class as well as noting the call, so a test can check
    // both the values and their order.
    void SetPosition(const RwVec3* value) override {
        RecordingSound::SetPosition(value);
        calls.push_back("position");
    }
    void SetMinDistance(float value) override {
        RecordingSound::SetMinDistance(value);
        calls.push_back("near");
    }
    void SetMaxDistance(float value) override {
        RecordingSound::SetMaxDistance(value);
        calls.push_back("far");
    }
    // Returns the field directly, so a volume set by the test is the one the scene reads.
    float GetVolume() override { return volume; }
    std::vector<std::string> calls;
};

class OneSound : public NullSoundManager {
public:
    // Hands out the same sound whatever the name, and notes the name with its 2d or 3d request.
    // The sound is a member, so it lives only as long as this manager.
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        asked.push_back(std::string(name) + (is3D ? " 3d" : " 2d"));
        return &sound;
    }
    OrderedSound sound;
    std::vector<std::string> asked;
};

TEST_F(SceneMessageTest, APositionalSoundIsSetFarNearThenPlacedAndWaitsForTheView) {
    OneSound sounds;
    // The global is swapped for a local object, so the old one is kept and put back before the
    // local goes out of scope.
    SoundInterface* saved = gSoundInterface;
    gSoundInterface = &sounds;
    const RwVec3 at{1.0f, 2.0f, 3.0f};
    sounds.sound.volume = 0.7f;
    EXPECT_EQ(scene->PlaySound3D("misc/pile_of_clothes", &at, Inches(10), Inches(50), 0),
              &sounds.sound);
    EXPECT_EQ(sounds.asked, std::vector<std::string>{"misc/pile_of_clothes 3d"});
    // The near distance comes first in the arguments, yet the far one must be applied first and
    // the position last.
    EXPECT_EQ(sounds.sound.calls, (std::vector<std::string>{"far", "near", "position"}));
    EXPECT_EQ(sounds.sound.farDistance, Inches(50));
    EXPECT_EQ(sounds.sound.nearDistance, Inches(10));
    EXPECT_EQ(sounds.sound.position.z, 3.0f);
    ASSERT_EQ(scene->Sounds().Playing().size(), 1u);
    EXPECT_EQ(scene->Sounds().Playing()[0].pending, 1);
    EXPECT_EQ(scene->Sounds().Playing()[0].looped, 0);
    // The volume the sound had before playing is kept with the entry while it is pending.
    EXPECT_EQ(scene->Sounds().Playing()[0].savedVolume, 0.7f);
    // During a shop game nothing is even loaded.
    process().runningHost = host;
    EXPECT_EQ(scene->PlaySound3D("misc/pile_of_clothes", &at, Inches(10), Inches(50), 0), nullptr);
    // The count is still 1, so the second call returned null without asking the sound manager.
    EXPECT_EQ(sounds.asked.size(), 1u);
    scene->Sounds().ReleaseAll();  // before the test's sound goes
    gSoundInterface = saved;
}

}  // namespace
}  // namespace shop_test
