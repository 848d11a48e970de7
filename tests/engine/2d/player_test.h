#pragma once
// Player tests: players read from ".anm" player chunks over the scene
// fixture, with a handler that records the user events it sees.

#include <vector>

#include "engine/2d/player.h"
#include "tests/engine/2d/scene_test.h"

namespace test {

class PlayerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        events.clear();
        ASSERT_EQ(Rt2dPlayer_OpenModule(), 1);
    }
    void TearDown() override {
        if (player) Rt2dPlayer_Destroy(player);
        player = nullptr;
        Rt2dPlayer_CloseModule();
        SceneTest::TearDown();
    }

    Rt2dPlayer* ReadPlayer(const PlayerData& data) {
        if (player) Rt2dPlayer_Destroy(player);
        player = nullptr;
        const ByteBuilder body = PlayerBody(data);
        ReadBytes(body.bytes(), body.size(), [&](RwByteStream* s) {
            player = Rt2dPlayer_StreamRead(nullptr, s);
            return player != nullptr;
        });
        if (player) {
            Rt2dPlayer_SetHandler(player, Record);
            if (player->scene) SceneTest::Record(player->scene);
        }
        return player;
    }

public:
    // Records user events by their first parameter, hands the rest on.
    static Rt2dMessage* Record(Rt2dPlayer* p, Rt2dMessage* m) {
        if (m->type != RT2D_MSG_USER) return Rt2dPlayer_HandleMessage(p, m);
        events.push_back(m->first);
        return m;
    }

protected:
    bool Post(std::vector<Rt2dMessage> messages) {
        return Rt2dPlayer_PostMessages(player, messages.data(), int32_t(messages.size())) !=
               nullptr;
    }

    static inline std::vector<int32_t> events;
    Rt2dPlayer* player = nullptr;
};

}  // namespace test
