/*
 * Builds do-nothing city parts and keeps the single installed record of factories. SetCityParts
 * stores a copy in which every empty entry has been replaced by the absent factory, so
 * GetCityParts hands out a record without null entries. Each absent factory makes a new part and
 * passes its ownership to the caller.
 */
#include "game/city/city_parts.h"

#include <cstdio>

#include "game/city/black_book.h"
#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/city/mafia_room.h"

namespace {

// Says once per part that the program lacks it.
void Missing(bool& said, const char* part) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "velloran: the city's %s is not built yet\n", part);
}

class AbsentLandmark : public CityLandmark {
public:
    void Init(RWSfile*, RpWorld*, RwCamera*) override {
        static bool said = false;
        Missing(said, "landmark");
    }
    void Unload() override {}
    bool OnMouse(MouseDevice*, int, int, int, int, int) override { return false; }
    void UpdateDialog(float) override {}
    void UpdateCampaign(float) override {}
    void DrawDialog() override {}
    void DrawHost() override {}
};

class AbsentBillboards : public CityBillboards {
public:
    void Init(RWSfile*) override {
        static bool said = false;
        Missing(said, "billboards");
    }
    bool OnMouse(MouseDevice*, int, int, int, int, int) override { return false; }
    void Update(float, SKDistrict*) override {}
    void Draw(RwCamera*) override {}
    void DrawHost() override {}
    void OpenDialog() override {}
    void PlaceTakenOverBillboard(int) override {}
};

// The contacts book and the Don's room start and show nothing.
template <class Base>
class AbsentScreenPart : public Base {
public:
    explicit AbsentScreenPart(const char* part) : part_(part) {}
    bool Init() override {
        // Each instantiation of the template has its own flag, so the contacts book and the Don's
        // room each report once, however many are made.
        static bool said = false;
        Missing(said, part_);
        return true;
    }
    bool Cleanup() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool OnActivate(bool) override { return true; }

private:
    // Only the pointer is kept, so the text must outlive the part; the string literals passed by
    // the factories do.
    const char* part_;
};

}  // namespace

CityParts CityParts_Absent() {
    CityParts parts{};
    // The record holds plain function pointers, which a lambda converts to only while it captures
    // nothing.
    parts.makeLandmark = []() -> std::unique_ptr<CityLandmark> {
        return std::make_unique<AbsentLandmark>();
    };
    parts.makeBillboards = []() -> std::unique_ptr<CityBillboards> {
        return std::make_unique<AbsentBillboards>();
    };
    parts.makeBlackBook = []() -> std::unique_ptr<SKBlackBook> {
        return std::make_unique<AbsentScreenPart<SKBlackBook>>("contacts book");
    };
    parts.makeMafiaRoom = []() -> std::unique_ptr<MafiaRoom> {
        return std::make_unique<AbsentScreenPart<MafiaRoom>>("Don's room");
    };
    return parts;
}

namespace {

CityParts& Installed() {
    // Built on the first call, so the absent set is in place even when nothing was installed
    // before.
    static CityParts parts = CityParts_Absent();
    return parts;
}

}  // namespace

void SetCityParts(const CityParts* parts) {
    const CityParts absent = CityParts_Absent();
    CityParts next = parts ? *parts : absent;
    if (!next.makeLandmark) next.makeLandmark = absent.makeLandmark;
    if (!next.makeBillboards) next.makeBillboards = absent.makeBillboards;
    if (!next.makeBlackBook) next.makeBlackBook = absent.makeBlackBook;
    if (!next.makeMafiaRoom) next.makeMafiaRoom = absent.makeMafiaRoom;
    // Assigns into the same object, so a reference from GetCityParts sees the new factories, while
    // parts already made stay as they are.
    Installed() = next;
}

const CityParts& GetCityParts() { return Installed(); }
