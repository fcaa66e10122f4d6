#include "game/player/AimCamera.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/player/AimPreview.h"
#include "game/player/Player.h"
#include "platform/engine/Time.h"
#include "platform/render/Components.h"

namespace douse {

namespace {
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
// Points nearer than this (horizontally) are under the camera, not ahead of it.
constexpr float kNearest = 0.5f;
// How far a creature reaches above its feet, for framing.
constexpr float kCreatureHeight = 1.7f;
constexpr float kLowestPitch = -10.0f, kHighestPitch = 60.0f;
}  // namespace

float AimCamera::FramingPitch(engine::Vector3 eye, engine::Vector3 forward, const std::vector<engine::Vector3>& targets,
                              float fov, float top, float bottom, float preferred, bool& fits) {
    // A point at screen fraction s from the top lies atan(ndc·tan(fov/2)) above the
    // view's centre line, ndc = 1 - 2s.
    float halfTan = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    float above = std::atan((1 - 2 * top) * halfTan) * engine::Mathf::Rad2Deg;
    float below = std::atan((1 - 2 * bottom) * halfTan) * engine::Mathf::Rad2Deg;
    forward.y = 0;
    forward = forward.normalized();
    float lo = kLowestPitch, hi = kHighestPitch;
    for (engine::Vector3 p : targets) {
        engine::Vector3 to = p - eye;
        float ahead = engine::Vector3::Dot(to, forward);
        if (ahead < kNearest) continue;
        float drop = std::atan2(-to.y, ahead) * engine::Mathf::Rad2Deg;
        // Seen from a tilt c, the point sits c - drop above the centre line.
        lo = std::max(lo, drop + below);
        hi = std::min(hi, drop + above);
    }
    fits = lo <= hi;
    if (!fits) return std::clamp((lo + hi) * 0.5f, kLowestPitch, kHighestPitch);
    return std::clamp(preferred, lo, hi);
}

void AimCamera::Start() {
    QVBehaviour::Start();
    Player* p = player();
    if (p) preview_ = p->GetComponentInChildren<AimPreview>(true);
    Character* c = p ? p->character() : nullptr;
    if (!c) return;
    // The camera's place and tilt in the aimed body's space: the rig sits between them.
    engine::Transform& body = c->transform();
    body_ = c;
    offset_ = body.InverseTransformPoint(transform().position());
    basePitch_ = Signed((engine::Quaternion::Inverse(body.rotation()) * transform().rotation()).eulerAngles().x);
}

std::vector<engine::Vector3> AimCamera::CreaturePoints() const {
    std::vector<engine::Vector3> out;
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    Step* step = map ? map->currentStep() : nullptr;
    auto& transformOf = Step::enemyHooks().transformOf;
    if (!step || !transformOf) return out;
    for (const auto& e : step->enemies)
        if (engine::Transform* t = transformOf(e)) {
            out.push_back(t->position());
            out.push_back(t->position() + engine::Vector3{0, kCreatureHeight, 0});
        }
    return out;
}

float AimCamera::Ease() const { return 1.0f - std::exp(-_followRate * engine::Time::deltaTime()); }

void AimCamera::LateUpdate() {
    Character* aimed = body_.get();
    if (!aimed) return;
    engine::Transform* body = &aimed->transform();
    engine::Vector3 e = body->localEulerAngles();
    float bodyPitch = Signed(e.x);
    engine::Quaternion above = body->parent() ? body->parent()->rotation() : engine::Quaternion::identity();

    const AimPreview* preview = preview_.get();
    bool lobbing = preview && preview->showing();
    if (lobbing) {
        engine::Vector3 eye = body->position() + above * (engine::Quaternion::Euler(0, e.y, e.z) * offset_);
        engine::Vector3 forward = above * (engine::Quaternion::Euler(0, e.y, 0) * engine::Vector3{0, 0, 1});
        const render::Camera* cam = GetComponent<render::Camera>();
        float fov = cam ? cam->fieldOfView : 60.0f;
        std::vector<engine::Vector3> points = CreaturePoints();
        bool fits = true;
        float want = FramingPitch(eye, forward, points, fov, _framedTop, _framedBottom, basePitch_, fits);
        // The landing ring too, when it can join the creatures on screen.
        if (fits && preview->path().lands) {
            points.push_back(preview->path().landingPoint);
            bool withRing = true;
            float look = FramingPitch(eye, forward, points, fov, _framedTop, _framedBottom, basePitch_, withRing);
            if (withRing) want = look;
        }
        if (lobbed_ <= 0) framing_ = want;
        else framing_ += (want - framing_) * Ease();
    }
    // Straight weapons: the camera rides with the body exactly; lobbed ones: framed.
    lobbed_ = placed_ ? lobbed_ + ((lobbing ? 1.0f : 0.0f) - lobbed_) * Ease() : (lobbing ? 1.0f : 0.0f);
    if (lobbed_ < 1e-3f) lobbed_ = 0;
    placed_ = true;
    float rigPitch = bodyPitch * (1 - lobbed_);
    float lookPitch = (bodyPitch + basePitch_) * (1 - lobbed_) + framing_ * lobbed_;
    engine::Vector3 position = body->position() + above * (engine::Quaternion::Euler(rigPitch, e.y, e.z) * offset_);
    transform().SetPositionAndRotation(position, above * engine::Quaternion::Euler(lookPitch, e.y, e.z));
}

}  // namespace douse
