// Seeds of the save reader: golden files of the test writer, the current
// version and the older layouts it must still read; their heads for the
// slot probe, which reads no further.

#include <algorithm>
#include <string>

#include "seeds.h"
#include "tests/support/save_golden.h"

namespace seeds {

namespace {

constexpr size_t kProbedBytes = 96;

void saveProbed(const char* name, const Bytes& save) {
    Save("probe_save_slot", name,
         Bytes(save.begin(), save.begin() + std::ptrdiff_t(std::min(save.size(), kProbedBytes))));
}

// The session's: the game with a loan, in every stored version, each record
// in the newest of its own versions the file's may hold.
void saveEachVersion(test::GoldenGame game) {
    game.loans = {test::GoldenLoan{}};
    for (int32_t version = 1; version <= 31; ++version) {
        game.version = version;
        for (auto& [site, shop] : game.shops) shop.version = std::min(version, 10);
        for (auto& [site, rival] : game.rivals) rival.version = std::min(version, 7);
        Save("save_session", ("version" + std::to_string(version)).c_str(),
             test::GoldenSaveBytes(game));
    }
}

// The session's: a campaign and each scenario, saved in its first week and
// in its second, after the first week's event; scenario 3's rivals stay
// closed until that event reopens them.
void saveEachGameKind(const test::GoldenGame& game) {
    constexpr int32_t kCampaign = -1;
    for (int32_t kind = kCampaign; kind <= 4; ++kind) {
        for (const int32_t week : {0, 1}) {
            test::GoldenGame point = game;
            point.changed = {{"game type", uint32_t(kind == kCampaign ? 0 : 1)},
                             {kind == kCampaign ? "campaign length" : "scenario",
                              uint32_t(kind == kCampaign ? 0 : kind)},
                             {"difficulty", 0},
                             {"personality", 0},
                             {"weeks counted", uint32_t(week)}};
            if (kind == 3 && week == 0) {
                test::GoldenRival closed;
                closed.reputation = 0.0f;
                closed.style = -1;  // the closed-down style
                for (int32_t site = 0; site < point.sites; ++site) point.rivals[site] = closed;
            }
            const std::string name =
                (kind == kCampaign ? std::string("campaign") : "scenario" + std::to_string(kind)) +
                "_week" + std::to_string(week + 1);
            Save("save_session", name.c_str(), test::GoldenSaveBytes(point));
        }
    }
}

}  // namespace

void WriteSaves() {
    test::GoldenGame game;
    game.description1 = u"first";
    game.description2 = u"second";
    Save("save_game", "small", test::GoldenSaveBytes(game));
    saveProbed("current", test::GoldenSaveBytes(game));
    test::GoldenShop record;
    record.stock = {{1, 4}};
    record.orders = {{1, 2}};
    record.girls = {2};
    game.shops[0] = record;
    record.viewIndex = 1;
    record.girls = {};
    game.shops[3] = record;
    game.rivals[1] = test::GoldenRival{};
    test::GoldenGirl girl;
    girl.id = 2;
    girl.outfit = {{4, 26}};
    girl.duty = 1;
    game.hiredGirls = {girl};
    game.mode = 2;
    game.shopSite = 3;
    Save("save_game", "shops", test::GoldenSaveBytes(game));
    Save("save_session", "shops", test::GoldenSaveBytes(game));
    saveEachGameKind(game);
    saveEachVersion(game);
    game.mode = 1;
    // Each seed costs some 20000 runs in the replay: a few layouts only.
    for (const int32_t version : {7, 20}) {
        game.version = version;
        game.shops[0].version = version < 10 ? version : 10;
        game.rivals[1].version = version < 7 ? version : 7;
        Save("save_game", ("version" + std::to_string(version)).c_str(),
             test::GoldenSaveBytes(game));
        if (version == 20) saveProbed("version20", test::GoldenSaveBytes(game));
    }
}

}  // namespace seeds
