#pragma once

// Recording stand-ins for the city's later parts: each call goes to the
// fake log ("SKCar InitCar", "SKCar SetSunFlareEnabled 0",
// "DistrictAmbience SetActive 1", ...); the contacts book and the Don's room
// record as screens 18 and 17.

#include "game/city/black_book.h"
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

// The parts the last city view made, for tests to steer; null until made.
struct FakeCityPartsMade {
    FakeBlackBook* blackBook = nullptr;
    FakeMafiaRoom* mafiaRoom = nullptr;
};
FakeCityPartsMade& FakeCityParts_Made();

void FakeGame_FillCityParts(CityParts& parts);
void FakeGame_InstallCityParts();
