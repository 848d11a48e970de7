#pragma once
// The scene's visitors: the customers it owns, the characters a mini-game
// brings in (borrowed), the selected character, the customer and staff id a
// shop event notes for its game, the arrival pause a henchman's visit holds
// and the event period the difficulty sets.

#include <cstddef>
#include <cstdint>
#include <vector>

class Actor;
class Customer;
class Patron;

class ShopCustomers {
public:
    ShopCustomers() = default;
    ShopCustomers(const ShopCustomers&) = delete;
    ShopCustomers& operator=(const ShopCustomers&) = delete;
    ~ShopCustomers();

    // Owned until removed or handed over.
    const std::vector<Patron*>& All() const { return customers_; }
    Patron* At(size_t index) const { return customers_[index]; }
    size_t Count() const { return customers_.size(); }
    void Add(Patron* customer) { customers_.push_back(customer); }
    // Out of the list, no longer selected; the caller deletes it.
    void Release(size_t index);
    void Release(const Patron* customer);
    // Every customer out of the list, the caller's now.
    std::vector<Patron*> ReleaseAll();

    // Characters a mini-game walks through the shop; borrowed.
    const std::vector<Actor*>& Characters() const { return characters_; }
    void AddCharacter(Actor* actor) { characters_.push_back(actor); }
    // Its first occurrence; nothing when it is not there.
    void RemoveCharacter(const Actor* actor);

    Actor* Selected() const { return selected_; }
    void Select(Actor* actor) { selected_ = actor; }
    // Nothing is selected any more when it was that one.
    void Deselect(const Actor* actor) {
        if (selected_ == actor) selected_ = nullptr;
    }

    // Noted by a shop event for the game it launches: the customer pounding
    // the counter and the staff id taking part (-1 none).
    Customer* Pounder() const { return pounder_; }
    int32_t ParticipantId() const { return participantId_; }
    void NoteForGame(Customer* pounder, int32_t participantId) {
        pounder_ = pounder;
        participantId_ = participantId;
    }
    void ForgetPounder() { pounder_ = nullptr; }
    // The game that took part ended.
    void ForgetParticipant() { participantId_ = -1; }

    // The shop's arrival pause before a henchman came in.
    uint8_t SavedArrivalPause() const { return savedArrivalPause_; }
    void SaveArrivalPause(uint8_t pause) { savedArrivalPause_ = pause; }

    // Stretches the time between random events: 4 at the easiest
    // difficulty, 3 at the middle one, 2 above.
    float EventPeriodFactor() const { return eventPeriodFactor_; }
    void UseDifficulty(int32_t difficulty);

private:
    friend class ShopSceneTestSeam;

    std::vector<Patron*> customers_;
    std::vector<Actor*> characters_;
    Actor* selected_ = nullptr;    // borrowed
    Customer* pounder_ = nullptr;  // borrowed
    int32_t participantId_ = -1;
    uint8_t savedArrivalPause_ = 0;
    float eventPeriodFactor_ = 0.0f;
};
