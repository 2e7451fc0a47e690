#include "game/combat/gun.h"

#include "game/combat/bullet.h"
#include "game/combat/entity.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <string>

namespace {

// A player's shot at something this close (a wall in the face) fires straight along the gun
// instead of swinging the muzzle toward a point beside it.
constexpr float kClosestAimedHit = 4;

// A gun nobody carries: the default steps.
GunOwner gNoOwner;

}  // namespace

void GunOwner::StartReload(Gun& gun) { gun.StartCoroutine(gun.Reload()); }

void Gun::Awake() { currentAmmoInMag = ammoPerMag; }

void Gun::Start() {
    secondsBetweenShots = 60 / shotsPerMinute;
    // A scene fault worth naming, though the gun goes on: at 0 it fires its first round and
    // then waits for ever, below 0 it fires on every call.
    if (!(shotsPerMinute > 0))
        engine::log::Warning("Gun on " + gameObject().path() + ": shotsPerMinute must be above 0, found " +
                             std::to_string(shotsPerMinute));
}

bool Gun::CanShoot() const {
    return currentAmmoInMag != 0 && !reloading && world().time.Reached(nextPossibleShootTime);
}

void Gun::Shoot() {
    // Called every frame by every firing soldier and turret: the refusal stays this cheap.
    if (!CanShoot()) {
        if (currentAmmoInMag == 0 && !reloading) FindOwner().StartReload(*this);
        return;
    }
    GunOwner& owner = FindOwner();
    cameraAim_.set = false;
    owner.AimGun(*this);
    FireBullets();
    cameraAim_.set = false;
    ShowMuzzleFlash();
    if (owner.PlaysShotSound()) PlayShotSound();
    EjectShell();

    // One round per shot, however many fire points.
    currentAmmoInMag -= 1;
    if (currentAmmoInMag > 0) return;
    if (float delay = owner.RefillDelay(); delay >= 0) Invoke("ReloadAmmo", delay);
    owner.StartReload(*this);
}

GunOwner& Gun::FindOwner() const {
    auto* owner = GetComponentInParent<GunOwner>();
    return owner ? *owner : gNoOwner;
}

void Gun::AimAlongCameraRay() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    engine::RaycastHit hit;
    auto& physics = world().Service<engine::PhysicsWorld>();
    if (!physics.Raycast(ray, &hit, engine::kInfinity, static_cast<uint32_t>(mask))) return;
    engine::Vec3 root = transform().root().position();
    if (hit.collider && engine::Distance(hit.point, root) > kClosestAimedHit) {
        aimPoint->LookAt(hit.point);
        cameraAim_ = {true, ray, hit.point, hit.collider};
        // Only the struck collider's own object: a limb's parent is not marked.
        if (auto* e = hit.collider->GetComponent<Entity>()) e->playersKill = true;
    } else {
        aimPoint->SetLocalEulerAngles({0, 0, 0});
    }
}

void Gun::FireBullets() {
    auto& random = world().random;
    for (auto& fp : firePoints) {
        if (!fp) continue;
        if (aimPoint) fp->SetEulerAngles(aimPoint->eulerAngles());
        engine::Vec3 origin, e;
        RoundStart(*fp, origin, e);
        float pitch = random.Range(e.x - bulletSpread, e.x + bulletSpread);
        float yaw = random.Range(e.y - bulletSpread, e.y + bulletSpread);
        if (bullet) {
            engine::GameObject* b = Instantiate(*bullet, origin, engine::Euler(pitch, yaw, e.z));
            if (auto* shot = b->GetComponent<Bullet>()) shot->damage = bulletDamage;
            if (auto* body = b->GetComponent<engine::Rigidbody>())
                body->AddForce(b->transform().forward() * bulletSpeed, engine::ForceMode::Force);
        }
        nextPossibleShootTime = world().time.now() + secondsBetweenShots;
    }
}

void Gun::RoundStart(const engine::Transform& fp, engine::Vec3& origin, engine::Vec3& euler) const {
    origin = fp.position();
    euler = fp.eulerAngles();  // each in [0, 360)
    if (!cameraAim_.set) return;
    // The muzzle sits below and beside the eye: toward the point the eye's ray hit, and from
    // the ray itself when the muzzle's own line to that point is blocked short of it.
    const engine::Vec3 to = cameraAim_.point - origin;
    const float length = glm::length(to);
    if (length < 0.01f) return;
    engine::RaycastHit blocker;
    auto& physics = world().Service<engine::PhysicsWorld>();
    const bool blocked = physics.Raycast(engine::Ray{origin, to / length}, &blocker, length - 0.02f,
                                         static_cast<uint32_t>(mask)) &&
                         blocker.collider != cameraAim_.struck;
    if (blocked) {
        const engine::Ray& ray = cameraAim_.ray;
        origin = ray.origin + ray.direction * std::max(glm::dot(origin - ray.origin, ray.direction), 0.0f);
    }
    euler = engine::ToEuler(engine::LookRotation(cameraAim_.point - origin));
}

void Gun::ShowMuzzleFlash() {
    if (!muzzleFlash || firePoints.empty() || !firePoints[0]) return;
    engine::Transform& first = *firePoints[0];
    engine::GameObject* flash = Instantiate(*muzzleFlash, first.position(), first.rotation());
    flash->transform().SetParent(&first);
    flash->transform().Rotate({0, 90, 0});
}

void Gun::PlayShotSound() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source || !source->enabled()) return;
    source->pitch = world().random.Range(0.8f, 1.2f);
    source->PlayOneShot(source->clip);
}

void Gun::EjectShell() {
    if (!shell || !shellEjectionPoint) return;
    engine::GameObject* s =
        Instantiate(*shell, shellEjectionPoint->position(), shellEjectionPoint->rotation());
    s->transform().SetParent(&transform());
}

engine::Routine Gun::Reload() {
    reloading = true;
    if (!FindOwner().AnimatesReload()) co_return;
    auto* anim = GetComponentInParent<engine::Animator>();
    if (!anim) co_return;
    anim->SetTrigger("Reload");
    co_await engine::NextFrame();
}

void Gun::ReloadAmmo() {
    reloading = false;
    currentAmmoInMag = ammoPerMag;
}

void Gun::AddToList(engine::GameObject* obj) { shellsSpawned.emplace_back(obj); }

void Gun::RemoveFromList(engine::GameObject* obj) {
    auto it = std::find_if(shellsSpawned.begin(), shellsSpawned.end(),
                           [&](const engine::Ref<engine::GameObject>& r) { return r.get() == obj; });
    if (it != shellsSpawned.end()) shellsSpawned.erase(it);
}

void Gun::DestroyFirstInList() {
    if (shellsSpawned.empty()) return;
    Destroy(shellsSpawned.front().get());
    shellsSpawned.erase(shellsSpawned.begin());
}

REFLECT(Gun,
        FIELDS(gunType, aimPoint, firePoints, bullet, bulletDamage, shotsPerMinute, ammoPerMag,
               totalBullets, currentAmmoInMag, secondsBetweenShots, reloading, shellEjectionPoint,
               shell, shellsSpawned, shellsAllowed, muzzleFlash, bulletSpread, mask),
        METHODS(Shoot, Reload, ReloadAmmo, DestroyFirstInList))
