// GameFeel: what makes a hit land and a win feel like one.  A short camera shake on
// bursts and boss hits (the drawn view only: aim and UI stay still), haptic impacts on
// kills, boss hits and bursts through the haptics service (its settings decide), a
// confetti shower over the screen on a win and a boss kill, and the music of each
// screen: home, an ordinary level, a boss level.  One lives in the scene; gameplay
// code calls the static Impact and stays quiet when there is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/Game.h"
#include "game/flow/QVSingleton.h"
#include "platform/engine/Math.h"

namespace douse {

class GameFeel : public QVSingleton<GameFeel> {
public:
    enum class Impact { Burst, BigBurst, Kill, BossHit, BossKill };

    std::string _homeMusic = "HomeTheme";
    std::string _levelMusic = "LevelTheme";
    std::string _bossMusic = "BossTheme";
    // Multiplies every shake; 0 turns shaking off.
    float _shakeScale = 1.0f;

    // Feedback for one gameplay event (see the table in GameFeel.cpp).
    static void Hit(Impact kind);

    // Strength in world units at the start, fading to nothing over duration seconds;
    // a stronger shake replaces a weaker one still running.
    void Shake(float strength, float duration);
    float shakeStrength() const { return shakeStrength_ * ShakeFade(); }
    void Celebrate(bool big);
    int confettiCount() const { return static_cast<int>(confetti_.size()); }
    const std::string& currentMusic() const { return music_; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Piece {
        engine::Vector2 position, velocity;  // pixels, pixels per second
        float angle, spin, size, age, life;
        engine::Color color;
    };
    void OnStateChange(Game::States state);
    void PlayMusic(const std::string& name);
    void Haptic(Impact kind);
    float ShakeFade() const;
    float Noise();
    void DrawConfetti();

    float shakeStrength_ = 0, shakeDuration_ = 0, shakeAge_ = 0, shakeClock_ = 0;
    std::vector<Piece> confetti_;
    std::string music_;
    uint32_t noise_ = 0x9e3779b9u;  // own sequence: the game's seeded draws stay as they are
    int drawerId_ = 0;
};

}  // namespace douse
