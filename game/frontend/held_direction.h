#pragma once
// The way the arrows, W/A/S/D, the d-pad and the left stick point on a page of the menus: one
// step when a direction goes down, then, after a pause, one step each repeat while it is held
// (unscaled time, so a paused game's pages walk as fast as the menu's).

class HeldDirection {
public:
    // Reads this frame's input: the direction to step now (-2 up, 2 down, -1 left, 1 right), or 0.
    int Step();
    // The direction held now, stepped or not (0 for none).
    int held() const { return direction_; }
    void Reset() {
        direction_ = 0;
        heldFor_ = 0;
    }

private:
    float heldFor_ = 0;  // unscaled seconds the direction has been held
    int direction_ = 0;
};
