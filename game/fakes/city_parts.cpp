#include "game/fakes/city_parts.h"

#include <cstdio>
#include <string>

#include "game/fakes/fake_log.h"

namespace {

// Holds plain pointers that own nothing; each part's destructor takes its own entry out.
FakeCityPartsMade gMade;

void Record(const std::string& line) { FakeLog_Add(line); }

std::string Number(int value) { return std::to_string(value); }

class FakeLandmark : public CityLandmark {
public:
    ~FakeLandmark() override {
        // Clears the entry only if it still names this object: when a second landmark is made
        // before the first is destroyed, the newer pointer survives.
        if (gMade.landmark == this) gMade.landmark = nullptr;
    }
    void Init(RWSfile*, RpWorld*, RwCamera*) override { Record("CityLandmark Init"); }
    void Unload() override { Record("CityLandmark Unload"); }
    bool OnMouse(MouseDevice*, int, int, int, int, int) override {
        Record("CityLandmark OnMouse");
        // Read at each call, so a test can change the answer after the part was made.
        return gMade.landmarkTakesMouse;
    }
    void UpdateDialog(float) override { Record("CityLandmark UpdateDialog"); }
    void UpdateCampaign(float dt) override {
        char line[48];
        // Three fixed decimals keep the log text predictable: a dt of 0.0166667 is logged as
        // 0.017.
        std::snprintf(line, sizeof line, "CityLandmark UpdateCampaign %.3f",
                      static_cast<double>(dt));
        Record(line);
    }
    void DrawDialog() override { Record("CityLandmark DrawDialog"); }
    void DrawHost() override { Record("CityLandmark DrawHost"); }
};

class FakeBillboards : public CityBillboards {
public:
    ~FakeBillboards() override {
        if (gMade.billboards == this) gMade.billboards = nullptr;
    }
    void Init(RWSfile*) override { Record("CityBillboards Init"); }
    bool OnMouse(MouseDevice*, int, int, int, int, int) override {
        Record("CityBillboards OnMouse");
        return gMade.billboardsTakeMouse;
    }
    void Update(float, SKDistrict*) override { Record("CityBillboards Update"); }
    void Draw(RwCamera*) override { Record("CityBillboards Draw"); }
    void DrawHost() override { Record("CityBillboards DrawHost"); }
    void OpenDialog() override { Record("CityBillboards OpenDialog"); }
    void PlaceTakenOverBillboard(int site) override {
        Record("CityBillboards PlaceTakenOverBillboard " + Number(site));
    }
};

}  // namespace

FakeBlackBook::~FakeBlackBook() {
    if (gMade.blackBook == this) gMade.blackBook = nullptr;
}

FakeMafiaRoom::~FakeMafiaRoom() {
    if (gMade.mafiaRoom == this) gMade.mafiaRoom = nullptr;
}

// Gives the live record, not a copy, so flags set through it take effect at once.
FakeCityPartsMade& FakeCityParts_Made() { return gMade; }

void FakeGame_FillCityParts(CityParts& parts) {
    parts.makeLandmark = []() -> std::unique_ptr<CityLandmark> {
        auto made = std::make_unique<FakeLandmark>();
        // The pointer has to be noted before the return, which moves ownership to the caller.
        gMade.landmark = made.get();
        return made;
    };
    parts.makeBillboards = []() -> std::unique_ptr<CityBillboards> {
        auto made = std::make_unique<FakeBillboards>();
        gMade.billboards = made.get();
        return made;
    };
    parts.makeBlackBook = []() -> std::unique_ptr<SKBlackBook> {
        auto made = std::make_unique<FakeBlackBook>();
        gMade.blackBook = made.get();
        return made;
    };
    parts.makeMafiaRoom = []() -> std::unique_ptr<MafiaRoom> {
        auto made = std::make_unique<FakeMafiaRoom>();
        gMade.mafiaRoom = made.get();
        return made;
    };
}

void FakeGame_InstallCityParts() {
    // Starts from an empty record, so pointers and mouse answers from an earlier installation do
    // not carry over.
    gMade = FakeCityPartsMade{};
    CityParts parts{};
    FakeGame_FillCityParts(parts);
    SetCityParts(&parts);
}
