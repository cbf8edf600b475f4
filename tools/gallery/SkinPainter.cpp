/*
 * Paints shapes into a float buffer and converts the result to bytes. Each drawing method walks
 * the whole canvas, measures the distance from each pixel's centre to the shape, turns it into a
 * coverage and has Cover blend the colour over what is there. Later calls therefore lie on top of
 * earlier ones, and shapes reaching past the canvas are simply cut off. Pixels leaves the buffer
 * unchanged.
 */
#include "SkinPainter.h"
#include <algorithm>
#include <cmath>

Rgb Hex(std::uint32_t rgb) {
    return Rgb{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

namespace {

// Signed distance from (px, py) to a rounded box; negative inside.
float BoxDistance(float px, float py, float x, float y, float w, float h, float r) {
    float cx = x + w / 2, cy = y + h / 2;
    // The box is symmetric, so folding the point into one quadrant is enough. For a box 0, 0, 10,
    // 10 with r 2, the point (11, 5) gives qx 3, qy -3 and the distance 3 + 0 - 2 = 1.
    float qx = std::fabs(px - cx) - (w / 2 - r);
    float qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping t to the segment's ends makes the caps round; a segment of zero length counts as a
    // point instead of dividing by zero.
    float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0;
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

float Coverage(float distance) {
    // The edge is a ramp one pixel wide: -0.5 gives 1, 0 gives 0.5, 0.5 gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

} // namespace

SkinPainter::SkinPainter(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Source-over blending in premultiplied form. x and y are not checked; the callers' loops keep
// them in range.
void SkinPainter::Cover(int x, int y, float coverage, Rgb c, float alpha) {
    float a = coverage * alpha;
    if (a <= 0)
        return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void SkinPainter::FillBox(float x, float y, float w, float h, float r, Rgb top, Rgb bottom,
                          float alpha) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            float c = Coverage(BoxDistance(i + 0.5f, j + 0.5f, x, y, w, h, r));
            float t = std::clamp((j + 0.5f - y) / h, 0.0f, 1.0f);
            Cover(i, j, c, Mix(top, bottom, t), alpha);
        }
}

void SkinPainter::StrokeBox(float x, float y, float w, float h, float r, float thickness, Rgb color,
                            float alpha) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            float d = BoxDistance(i + 0.5f, j + 0.5f, x, y, w, h, r);
            // Coverage of the box minus that of the box shrunk by thickness. With thickness 1, d =
            // -0.5 gives 1 - 0 and d = -1.5 gives 1 - 1.
            float c = Coverage(d) - Coverage(d + thickness);
            Cover(i, j, c, color, alpha);
        }
}

void SkinPainter::SoftBox(float x, float y, float w, float h, float r, float blur, Rgb color,
                          float alpha) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            float d = BoxDistance(i + 0.5f, j + 0.5f, x, y, w, h, r);
            // Fades from 1 at blur pixels inside the outline to 0 at blur pixels outside, then
            // smooths the ramp; blur must be above 0.
            float t = std::clamp(0.5f - d / (2 * blur), 0.0f, 1.0f);
            Cover(i, j, t * t * (3 - 2 * t), color, alpha);
        }
}

void SkinPainter::Stroke(const std::vector<float>& xy, float thickness, Rgb color, float alpha) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            // Taking the nearest segment and blending once keeps translucent joints from
            // darkening. With fewer than two points the distance stays huge and nothing is drawn.
            float best = 1e9f;
            for (size_t k = 0; k + 3 < xy.size(); k += 2)
                best = std::min(best, SegmentDistance(i + 0.5f, j + 0.5f, xy[k], xy[k + 1],
                                                      xy[k + 2], xy[k + 3]));
            Cover(i, j, Coverage(best - thickness / 2), color, alpha);
        }
}

std::vector<std::uint8_t> SkinPainter::Pixels() const {
    std::vector<std::uint8_t> out(static_cast<size_t>(w_) * h_ * 4, 0);
    for (size_t k = 0; k < static_cast<size_t>(w_) * h_; ++k) {
        const float* p = &px_[k * 4];
        int a = static_cast<int>(std::lround(std::clamp(p[3], 0.0f, 1.0f) * 255));
        if (a == 0)
            continue;
        auto channel = [&](float v) {
            // Divides the alpha back out: 0.25 at alpha 0.5 becomes 128.
            return static_cast<std::uint8_t>(std::clamp(std::lround(v / p[3] * 255), 0L, 255L));
        };
        out[k * 4 + 0] = channel(p[2]);
        out[k * 4 + 1] = channel(p[1]);
        out[k * 4 + 2] = channel(p[0]);
        out[k * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}
