#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace mv {

float Camera::pixelWidth() const {
    return static_cast<float>(std::max(1, Screen::width()));
}
float Camera::pixelHeight() const {
    return static_cast<float>(std::max(1, Screen::height()));
}

float Camera::aspect() const {
    return aspect_ ? *aspect_ : pixelWidth() / pixelHeight();
}

Mat4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    const float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                          orthographicSize, nearClipPlane, farClipPlane);
    return glm::perspective(fieldOfView * kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    // The pose without scale: a scaled camera object should not squash the view.
    const Transform& t = transform();
    const Mat4 pose = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Mat4 Camera::cameraToWorldMatrix() const {
    return glm::inverse(worldToCameraMatrix());
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    // Solve P · (x, y, -d, 1) for x and y so that its NDC x and y are the wanted ones. This holds
    // for any projection matrix, including one set by code or blended between two kinds.
    const Mat4 p = projectionMatrix();
    const float nx = viewport.x * 2.f - 1.f, ny = viewport.y * 2.f - 1.f;
    const float zc = -viewport.z;
    auto row = [&](int r) { return Vec4(p[0][r], p[1][r], p[2][r], p[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r3 = row(3);
    // (r0 - nx r3) · (x, y, zc, 1) = 0 and (r1 - ny r3) · (x, y, zc, 1) = 0
    const Vec4 a = r0 - nx * r3, b = r1 - ny * r3;
    const float det = a.x * b.y - a.y * b.x;
    Vec3 eye(0.f, 0.f, zc);
    if (std::abs(det) > 1e-12f) {
        const float ca = -(a.z * zc + a.w), cb = -(b.z * zc + b.w);
        eye.x = (ca * b.y - a.y * cb) / det;
        eye.y = (a.x * cb - ca * b.x) / det;
    }
    return Vec3(cameraToWorldMatrix() * Vec4(eye, 1.f));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * eye;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, -eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return out;
    for (Camera* c : e->FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    for (Camera* c : e->FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace mv
