#pragma once
// Shapes and a supersampled canvas for the sprite generators: pure arithmetic, so the PNGs they
// write come out the same on every run and can be checked against the committed files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace sprites {

constexpr double kPi = 3.14159265358979;

struct Rgba {
    double r, g, b, a;
};

inline Rgba Hex(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// Shapes are tests on the unit square, x right and y up.
using Shape = std::function<bool(double x, double y)>;

inline Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

inline Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
}

// A thick line with round ends.
inline Shape Stroke(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width * 0.25;
    };
}

// A thick arc of the circle (cx, cy, r) from angle a0 to a1 (degrees, counter-clockwise from +x).
inline Shape Arc(double cx, double cy, double r, double a0, double a1, double width) {
    const double ra0 = a0 * kPi / 180.0, ra1 = a1 * kPi / 180.0;
    const Shape end0 = Stroke(cx + r * std::cos(ra0), cy + r * std::sin(ra0),
                              cx + r * std::cos(ra0), cy + r * std::sin(ra0), width);
    const Shape end1 = Stroke(cx + r * std::cos(ra1), cy + r * std::sin(ra1),
                              cx + r * std::cos(ra1), cy + r * std::sin(ra1), width);
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::abs(d - r) <= width * 0.5) {
            double a = std::atan2(y - cy, x - cx);
            while (a < ra0) a += 2.0 * kPi;
            if (a <= ra1) return true;
        }
        return end0(x, y) || end1(x, y);
    };
}

inline Shape Ring(double cx, double cy, double r, double width) {
    return
        [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= width / 2; };
}

// The lower half of an ellipse: open mouths.
inline Shape LowerHalfDisc(double cx, double cy, double rx, double ry) {
    const Shape e = Ellipse(cx, cy, rx, ry);
    return [=](double x, double y) { return y <= cy && e(x, y); };
}

inline Shape Both(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

inline Shape Either(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

inline Shape Without(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// A drop hanging from (cx, cy + tip) down into a disc of radius r at (cx, cy).
inline Shape Drop(double cx, double cy, double r) {
    const Shape disc = Disc(cx, cy, r);
    return [=](double x, double y) {
        if (disc(x, y)) return true;
        const double h = 1.9 * r;  // tip height above the centre
        if (y < cy || y > cy + h) return false;
        return std::abs(x - cx) <= r * (1.0 - (y - cy) / h);
    };
}

// A regular star (points = arms) or, with inner == outer, a polygon; `turn` in degrees.
inline Shape Star(double cx, double cy, double outer, double inner, int points, double turn = 90) {
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double r = std::hypot(dx, dy);
        if (r > outer) return false;
        const double step = kPi / points;
        double a = std::atan2(dy, dx) - turn * kPi / 180.0;
        a = std::fmod(a, 2.0 * step);
        if (a < 0) a += 2.0 * step;
        // Distance to the edge from the outer tip (a = 0) to the inner notch (a = step).
        const double t = a > step ? 2.0 * step - a : a;
        const double ox = outer, oy = 0.0;
        const double ix = inner * std::cos(step), iy = inner * std::sin(step);
        const double px = r * std::cos(t), py = r * std::sin(t);
        // Same side of the tip-notch edge as the centre.
        const double cross = (ix - ox) * (py - oy) - (iy - oy) * (px - ox);
        return cross >= 0.0;
    };
}

// A convex polygon of corners given counter-clockwise.
inline Shape Polygon(std::vector<std::pair<double, double>> pts) {
    return [=](double x, double y) {
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            const auto [ax, ay] = pts[i];
            const auto [bx, by] = pts[(i + 1) % n];
            if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0.0) return false;
        }
        return true;
    };
}

class Canvas {
public:
    explicit Canvas(int width, int height = 0, int sub = 4)
        : w_(width),
          h_(height > 0 ? height : width),
          sub_(sub),
          px_(static_cast<size_t>(w_) * h_, Rgba{0, 0, 0, 0}) {}

    int width() const { return w_; }
    int height() const { return h_; }

    void Paint(const Shape& shape, Rgba c) {
        Field([&](double x, double y) { return shape(x, y) ? 1.0 : 0.0; }, c);
    }

    // Paints with a coverage of 0..1 at each sample: soft edges, shading, grain.
    void Field(const std::function<double(double, double)>& coverage, Rgba c) {
        const double samples = sub_ * sub_;
        for (int py = 0; py < h_; ++py)
            for (int pxl = 0; pxl < w_; ++pxl) {
                double hits = 0.0;
                for (int sy = 0; sy < sub_; ++sy)
                    for (int sx = 0; sx < sub_; ++sx) {
                        const double x = (pxl + (sx + 0.5) / sub_) / w_;
                        const double y = 1.0 - (py + (sy + 0.5) / sub_) / h_;
                        hits += std::clamp(coverage(x, y), 0.0, 1.0);
                    }
                if (hits <= 0.0) continue;
                Blend(px_[static_cast<size_t>(py) * w_ + pxl], c, c.a * hits / samples);
            }
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b;
        b.reserve(px_.size() * 4);
        for (const Rgba& p : px_)
            for (double v : {p.r, p.g, p.b, p.a})
                b.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
        return b;
    }

private:
    static void Blend(Rgba& d, const Rgba& c, double a) {
        const double out = a + d.a * (1.0 - a);
        auto mix = [&](double s, double t) { return (s * a + t * d.a * (1.0 - a)) / out; };
        d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out};
    }

    int w_, h_, sub_;
    std::vector<Rgba> px_;
};

}  // namespace sprites
