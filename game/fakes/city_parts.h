#pragma once

// Recording stand-ins for the city's later parts: each call goes to the
// fake log ("CityLandmark Init", "CityBillboards Draw", ...); the contacts
// book and the Don's room record as screens 18 and 17.

#include "game/city/black_book.h"
#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/city/city_parts.h"
#include "game/city/mafia_room.h"
#include "game/fakes/fake_screen.h"

class FakeBlackBook : public RecordingScreen<SKBlackBook> {
public:
    FakeBlackBook() : RecordingScreen<SKBlackBook>(SKBlackBook::kId) {}
    ~FakeBlackBook() override;
};

class FakeMafiaRoom : public RecordingScreen<MafiaRoom> {
public:
    FakeMafiaRoom() : RecordingScreen<MafiaRoom>(MafiaRoom::kId) {}
    ~FakeMafiaRoom() override;
};

extern template class RecordingScreen<SKBlackBook>;
extern template class RecordingScreen<MafiaRoom>;

// The parts the last city view made, for tests to steer (what their mouse
// handlers answer, the dialogs' flags); null until made.
struct FakeCityPartsMade {
    CityLandmark* landmark = nullptr;
    CityBillboards* billboards = nullptr;
    FakeBlackBook* blackBook = nullptr;
    FakeMafiaRoom* mafiaRoom = nullptr;
    // What the landmark's and the billboards' mouse handlers answer.
    bool landmarkTakesMouse = false;
    bool billboardsTakeMouse = false;
};
FakeCityPartsMade& FakeCityParts_Made();

void FakeGame_FillCityParts(CityParts& parts);
void FakeGame_InstallCityParts();
