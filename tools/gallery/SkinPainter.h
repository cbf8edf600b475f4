// A tiny anti-aliased rasteriser for the gallery's generated skins: rounded boxes with
// gradients, borders, soft shadows and strokes, composed in premultiplied floats and handed
// out as 32-bit straight-alpha pixels (B, G, R, A; colour 0 where alpha is 0).
#pragma once
#include <cstdint>
#include <vector>

struct Rgb {
    float r, g, b;
};
Rgb Hex(std::uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, float t);

class SkinPainter {
public:
    SkinPainter(int width, int height);

    int Width() const { return w_; }
    int Height() const { return h_; }

    // A rounded box (x, y, w, h in pixels, radius r) filled with a vertical gradient.
    void FillBox(float x, float y, float w, float h, float r, Rgb top, Rgb bottom,
                 float alpha = 1.0f);
    // A ring of the given thickness just inside the box outline.
    void StrokeBox(float x, float y, float w, float h, float r, float thickness, Rgb color,
                   float alpha = 1.0f);
    // A blurred box: a soft shadow or halo.
    void SoftBox(float x, float y, float w, float h, float r, float blur, Rgb color, float alpha);
    // A polyline of round-capped segments.
    void Stroke(const std::vector<float>& xy, float thickness, Rgb color, float alpha = 1.0f);

    // Straight-alpha BGRA rows, top row first.
    std::vector<std::uint8_t> Pixels() const;

private:
    void Cover(int x, int y, float coverage, Rgb color, float alpha);

    int w_, h_;
    std::vector<float> px_; // premultiplied r, g, b, a
};
