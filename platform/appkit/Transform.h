#pragma once

namespace kit {

// A layer's transform as its parts: scale, rotation about the anchor point (radians) and
// translation. These are the parts that the "transform.*" key paths read and write.
struct Transform {
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double translationX = 0;
    double translationY = 0;

    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return {sx, sy, 0, 0, 0}; }
    static Transform translation(double tx, double ty) { return {1, 1, 0, tx, ty}; }
    bool isIdentity() const { return *this == Transform{}; }

    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace kit
