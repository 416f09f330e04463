#pragma once
// Cameras. The view is scale(1, 1, -1) × inverse(world pose), so the camera looks along its own
// +z in our left-handed world and along -z in GL's eye space; the projection follows GL
// (glm::perspective / glm::ortho). Screen points are pixels of the drawable with the origin at
// the bottom left and z the distance in world units in front of the camera.
//
// All of the maths works without a window: the screen size comes from Screen (engine/input).

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <optional>
#include <vector>

namespace mv {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height in world units
    float fieldOfView = 60.f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;  // lower depths draw first
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Permission to draw below full resolution when frames run late. The renderer does not use
    // it yet: it always draws at the drawable's full size.
    bool allowDynamicResolution = false;

    // Width ÷ height of the screen, unless set.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_.reset(); }
    float pixelWidth() const;
    float pixelHeight() const;

    // The matrix from the camera's settings, or the one set by code until ResetProjectionMatrix.
    Mat4 projectionMatrix() const;
    void SetProjectionMatrix(const Mat4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    bool hasCustomProjection() const { return projection_.has_value(); }
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;

    // Pixels plus a distance in front of the camera to a world point, and back.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;  // x, y in 0..1
    Vec3 WorldToViewportPoint(const Vec3& world) const;

    // The enabled camera tagged "MainCamera" on an active object in the current engine; null when
    // there is none.
    static Camera* main();
    // Every enabled camera on an active object, by depth (then creation order).
    static std::vector<Camera*> allCameras();

private:
    std::optional<Mat4> projection_;
    std::optional<float> aspect_;
};

}  // namespace mv
