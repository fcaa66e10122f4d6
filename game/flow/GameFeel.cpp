/*
 * Turns gameplay events and flow changes into camera shake, haptics, confetti and music. Hit and
 * the listener on the game's state changes start the effects. Shake and Celebrate only store
 * values, which LateUpdate ages and moves once a frame and an overlay drawer registered in Awake
 * paints. Only the component that holds Instance does this work, so Awake, Start, LateUpdate and
 * OnDestroy each check for it. The random confetti values come from Noise, whose state advances
 * with each call, so the order of the draws shapes the shower.
 */
#include "game/flow/GameFeel.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Map.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/Components.h"
#include "platform/render/RenderWorld.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace douse {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

struct Feel {
    float shake, shakeSeconds;
};

// Shakes stay small: the bomb bursts every second and a half, and a view that
// jumps each time tires the eye.
Feel FeelOf(GameFeel::Impact kind) {
    // Kill has zero strength on purpose: Hit then skips the shake but still sends the haptic.
    switch (kind) {
        case GameFeel::Impact::Burst: return {0.04f, 0.15f};
        case GameFeel::Impact::BigBurst: return {0.10f, 0.25f};
        case GameFeel::Impact::Kill: return {0.0f, 0.0f};
        case GameFeel::Impact::BossHit: return {0.10f, 0.22f};
        case GameFeel::Impact::BossKill: return {0.35f, 0.7f};
    }
    return {0, 0};
}

const Color kConfettiColors[] = {
    {1.00f, 0.36f, 0.42f, 1}, {1.00f, 0.80f, 0.22f, 1}, {0.32f, 0.78f, 1.00f, 1},
    {0.46f, 0.90f, 0.45f, 1}, {0.80f, 0.50f, 1.00f, 1}, {1.00f, 1.00f, 1.00f, 1},
};

}  // namespace

void GameFeel::Awake() {
    QVSingleton<GameFeel>::Awake();
    if (Instance() != this) return;  // a second one leaves
    // The drawer captures this object, so OnDestroy has to remove it by the id kept here.
    drawerId_ = engine::Runtime::Current().Service<render::RenderWorld>().AddOverlayDrawer([this] { DrawConfetti(); }, 1000);
}

void GameFeel::Start() {
    QVBehaviour::Start();
    if (Instance() != this) return;
    if (Game* g = game()) {
        g->onStateChange.AddListener([this](Game::States s) { OnStateChange(s); }, this);
        // The event reports changes only, so a state entered before this first frame is handled by
        // hand; otherwise its music would not start until the next change.
        OnStateChange(g->state());
    }
}

void GameFeel::OnDestroy() {
    if (Instance() == this) {
        if (auto* rw = engine::Runtime::Current().FindService<render::RenderWorld>()) rw->RemoveDrawer(drawerId_);
        // LateUpdate writes the offset each frame and will not run again, so a shake cut short
        // here would leave the view displaced.
        if (render::Camera* cam = render::Camera::main()) cam->shakeOffset = Vector3::zero();
    }
    QVSingleton<GameFeel>::OnDestroy();
}

void GameFeel::Hit(Impact kind) {
    GameFeel* feel = Instance();
    if (!feel) return;
    Feel f = FeelOf(kind);
    // The haptic below is outside this test, as an impact may have one without the other.
    if (f.shake > 0) feel->Shake(f.shake, f.shakeSeconds);
    feel->Haptic(kind);
    if (kind == Impact::BossKill) {
        feel->Celebrate(true);
        gearvane::QVManager* qv = feel->qvManager();
        if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr) s->PlayEffect("Levitation", 1, 1, "", 0.03f);
    }
}

void GameFeel::Haptic(Impact kind) {
    gearvane::QVManager* qv = qvManager();
    gearvane::VibrationManager* v = qv ? qv->vibrationManager.get() : nullptr;
    if (!v) return;
    switch (kind) {
        case Impact::Burst: v->LightImpact(0.1f, "burst"); break;
        case Impact::BigBurst: v->MediumImpact(0.1f, "burst"); break;
        case Impact::Kill: v->MediumImpact(0.05f, "kill"); break;
        case Impact::BossHit: v->HeavyImpact(0.1f, "boss"); break;
        case Impact::BossKill: v->HeavyImpact(0.03f, "bosskill"); break;
    }
}

// Squares the time left, so a shake drops fast and ends softly: halfway through, a quarter of the
// strength remains. The first test also avoids dividing by a zero duration before any shake has
// run.
float GameFeel::ShakeFade() const {
    if (shakeDuration_ <= 0 || shakeAge_ >= shakeDuration_) return 0;
    float left = 1.0f - shakeAge_ / shakeDuration_;
    return left * left;
}

void GameFeel::Shake(float strength, float duration) {
    strength *= _shakeScale;
    if (strength <= 0 || duration <= 0) return;
    // Compares with the faded strength, not the starting one. At scale 1 a BossKill shake of 0.35
    // is down to 0.0875 after 0.35 of its 0.7 seconds, so a BossHit of 0.10 takes over then but
    // would be dropped at the start. An equal strength restarts the shake.
    if (strength < shakeStrength()) return;
    shakeStrength_ = strength;
    shakeDuration_ = duration;
    shakeAge_ = 0;
}

float GameFeel::Noise() {
    // xorshift32, in [-1, 1].
    noise_ ^= noise_ << 13;
    // The state must not be zero, as xorshift would then stay at zero; a nonzero start never leads
    // there.
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    // The low 24 bits, 0 to 16777215, over 8388607 give 0 to about 2, which the subtraction
    // centres on zero.
    return static_cast<float>(noise_ & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
}

void GameFeel::LateUpdate() {
    if (Instance() != this) return;
    // Unscaled time keeps shake and confetti running when game time is slowed or stopped.
    const float dt = engine::Time::unscaledDeltaTime();
    shakeAge_ += dt;
    // Unlike shakeAge_, this clock is not reset by a new shake, so the waves carry on in phase
    // when one shake replaces another.
    shakeClock_ += dt;
    if (render::Camera* cam = render::Camera::main()) {
        const float s = shakeStrength();
        // Two detuned waves per axis: a jolt that wanders rather than buzzes.
        const float t = shakeClock_ * 38.0f;
        // The weights 0.7 and 0.3 add up to 1, so neither axis moves further than s. Writing zero
        // once s is gone brings the view back to rest.
        cam->shakeOffset = s > 0 ? Vector3{s * (std::sin(t) * 0.7f + std::sin(t * 2.3f + 1.7f) * 0.3f),
                                           s * (std::sin(t * 1.3f + 0.5f) * 0.7f + std::sin(t * 3.1f) * 0.3f), 0}
                                 : Vector3::zero();
    }
    // Pixels per second squared, scaled so that the fall looks alike on any screen height; with
    // the 0.35 below it is -490 on the reference screen.
    const float gravity = -1400.0f * QVBehaviour::ScreenScaleH();
    for (Piece& p : confetti_) {
        p.age += dt;
        p.velocity.y += gravity * dt * 0.35f;
        // The power makes drag independent of frame rate: two frames of 0.5 seconds keep 0.35 of
        // the speed, as one frame of a second does.
        p.velocity = p.velocity * std::pow(0.35f, dt);  // paper drifts: strong air drag
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(confetti_, [](const Piece& p) { return p.age >= p.life; });
}

void GameFeel::Celebrate(bool big) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The smaller screen ratio decides, so pieces do not grow on a screen stretched one way. The
    // reference screen gives 2.3, and the floor of 0.3 keeps them visible on tiny ones.
    const float scale = std::max(0.3f, std::min(ScreenScaleW(), ScreenScaleH()) * 2.3f);
    const int count = big ? 140 : 90;
    for (int i = 0; i < count; ++i) {
        Piece p;
        // From both lower corners, thrown up and inwards.
        const bool left = i % 2 == 0;
        // Starts 10 pixels outside the side edge, between 0.15 and 0.35 of the screen height, so
        // pieces fly in rather than pop up.
        p.position = {left ? -10.0f : w + 10.0f, h * (0.25f + 0.1f * Noise())};
        const float speed = h * (0.9f + 0.35f * Noise());
        const float spread = 0.55f + 0.25f * Noise();
        p.velocity = {(left ? 1.0f : -1.0f) * speed * spread * 0.8f, speed};
        p.angle = Noise() * 180.0f;
        p.spin = Noise() * 540.0f;
        p.size = (14.0f + 5.0f * Noise()) * scale;
        p.age = 0;
        // Between 1.4 and 2.6 seconds, so the shower thins out instead of ending at once.
        p.life = 2.0f + 0.6f * Noise();
        // Reuses the state left by the draw for life, without advancing the sequence.
        p.color = kConfettiColors[(noise_ >> 8) % std::size(kConfettiColors)];
        confetti_.push_back(p);
    }
}

void GameFeel::DrawConfetti() {
    if (confetti_.empty()) return;
    auto& rw = engine::Runtime::Current().Service<render::RenderWorld>();
    // Skips the drawing alone; LateUpdate still ages the pieces, so they do not pile up meanwhile.
    if (rw.framesDiscarded) return;
    for (const Piece& p : confetti_) {
        const float a = p.angle * engine::Mathf::Deg2Rad;
        // A flat strip that flutters: its width swings as it turns over.
        const float flutter = 0.35f + 0.65f * std::abs(std::cos(a * 1.7f));
        // u and v are perpendicular half sides, so the strip is p.size long and between 0.21 and
        // 0.6 of that wide, depending on flutter.
        const Vector2 u{std::cos(a) * p.size * 0.5f, std::sin(a) * p.size * 0.5f};
        const Vector2 v{-std::sin(a) * p.size * 0.3f * flutter, std::cos(a) * p.size * 0.3f * flutter};
        Color c = p.color;
        // Fades over the last 0.4 seconds: with 0.1 left, a quarter of the alpha remains.
        c.a *= engine::Mathf::Clamp01((p.life - p.age) / 0.4f);
        const Vector2 corners[4] = {p.position - u - v, p.position + u - v, p.position + u + v, p.position - u + v};
        rw.canvas.DrawQuad(corners, {0, 0, 1, 1}, nullptr, c);
    }
}

void GameFeel::PlayMusic(const std::string& name) {
    // Asking for the track already current does nothing, so music runs on unbroken from one
    // ordinary level to the next.
    if (name.empty() || name == music_) return;
    gearvane::QVManager* qv = qvManager();
    gearvane::SoundManager* sound = qv ? qv->soundManager.get() : nullptr;
    if (!sound) return;
    // Stored only once a sound manager is found, so a request that met none can succeed at a later
    // state change.
    music_ = name;
    sound->PlayMusic(name);
}

void GameFeel::OnStateChange(Game::States state) {
    Game* g = game();
    switch (state) {
        case Game::States::Home:
            PlayMusic(_homeMusic);
            break;
        case Game::States::Playing: {
            // The map is built at Home, so it is known when play starts.
            Map* map = g ? g->map.get() : nullptr;
            PlayMusic(map && map->isBoss ? _bossMusic : _levelMusic);
            break;
        }
        case Game::States::Win: {
            Map* map = g ? g->map.get() : nullptr;
            Celebrate(map && map->isBoss);
            if (gearvane::QVManager* qv = qvManager())
                if (gearvane::VibrationManager* v = qv->vibrationManager.get()) v->Success(0.03f, "win");
            break;
        }
        // None and Lose leave the current music playing.
        default:
            break;
    }
}

}  // namespace douse
