#pragma once
// What a water volume slows down: the player and the squad soldiers each say how they wade.
// The volume looks up the Wader on the object of the collider that enters or leaves it.

class Wader {
public:
    virtual ~Wader() = default;

    virtual void EnterWater() = 0;
    virtual void LeaveWater() = 0;
};
