// The bonus kinds: three switch a flag of the player (all weapons firing together, the
// faster fire rate, the geysers), two show a button of the in-game menu (a bottle, a
// typhoon), and two only write a log line.
#pragma once

#include "game/bonuses/Bonus.h"

namespace douse {

class TripleBonus : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class FireRateBonus : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class GeysirBonus : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class BottleBonus : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class TyphoonBonus : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class Bear : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

class Hotdog : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

}  // namespace douse
