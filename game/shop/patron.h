#pragma once
// Every customer placed in a shop is a patron: a customer with the thought
// bubble above its head, bound to its model and visit profile by Setup.

#include <memory>

#include "game/shop/customer.h"

class Patron : public Customer {
public:
    Patron() = default;
    Patron(const Patron& source) = default;
    ~Patron() override;

    SceneModel* Clone() override;
    bool Update(float dt) override;

    // Binds the customer to the entry's clump of the file (or the file's
    // first), renames the root "<name>_c" and hangs the vomit emitter on a
    // frame named by the visit serial. False when the profile or the model
    // cannot be taken; the caller then deletes the patron.
    bool Setup(RWSfile* file, std::unique_ptr<CustomerProfile> profile, RWSfile* crumbFile,
               const RWSfile::Group* entry);
    // Once per rendered frame: at most one icon over the customer.
    virtual void ChooseThought();
    void DrawMarker(RpClump* marker);
};
