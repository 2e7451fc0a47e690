#pragma once
// How those who react to an explosion volume beyond its damage do so, without the volume
// knowing them: the player's mind and hearing are stunned and his body spared; a squad soldier
// remembers the blast, which decides how he dies.

class BlastTarget {
public:
    virtual ~BlastTarget() = default;

    // When the object's collider enters the volume, before any damage.
    virtual void EnterBlast() {}
    // When it leaves the volume.
    virtual void LeaveBlast() {}
    // True when the volume does no damage to this object (the blast only stuns it).
    virtual bool SparedByBlast() const { return false; }
};
