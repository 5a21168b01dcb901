// Generator step "textures": the TGA pictures the game asks for by name and those its material
// files name, drawn procedurally in the pencil-on-paper look: paper grain, ink lines, hatching and
// plain shapes. Every kind of file the engine reads is among them: 8-bit grey and palette, 24-bit,
// 32-bit, odd widths and a cube map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tools/generator/Generator.h"
#include "tools/writers/TgaWriter.h"

using Quorvan::kPi;

namespace {

using Writers::TgaFormat;
using Writers::TgaPicture;

// Colour channels are kept unmultiplied by alpha; paint and picture both depend on that.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // 0..255, alpha 0..1
};

const Colour kInk{38, 30, 28, 1};
const Colour kPaper{246, 241, 229, 1};
const Colour kWhite{255, 255, 255, 1};
// White rather than black, so that filtering at the rim of a shape blends towards white where
// nothing was drawn.
const Colour kClear{255, 255, 255, 0};

// A small deterministic generator, so every build writes the same pictures.
class Noise {
  public:
    // The added 1 keeps seed 0 from producing state 0, where the xor shifts below would return 0
    // for ever.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float next() {  // 0..1
        // Each call changes the state for all later ones, so adding or removing a draw in a
        // picture alters everything drawn after it with the same generator.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, and both 0 and 1 can come out, so range can return
        // either of its ends.
        return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0xffffff);
    }
    float range(float low, float high) { return low + (high - low) * next(); }

  private:
    uint32_t state_;
};

// An RGBA picture, top row first, with pen operations. A tiling canvas wraps what it draws.
class Canvas {
  public:
    Canvas(int width, int height, Colour fill, bool tiles = false)
        : width_(width), height_(height), tiles_(tiles), pixels_(static_cast<size_t>(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Does no bounds check or wrapping; drawing goes through paint, which does both.
    Colour& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Lays colour c over the pixel with coverage k (0..1).
    void paint(int x, int y, Colour c, float k) {
        // The remainder is taken twice because % keeps the sign in C++: with a width of 64, -1
        // gives -1, then 63. Without tiling, pixels outside are dropped, so shapes may overhang
        // the edge.
        if (tiles_) {
            x = ((x % width_) + width_) % width_;
            y = ((y % height_) + height_) % height_;
        } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return;
        }
        k = std::clamp(k * c.a, 0.0f, 1.0f);
        Colour& p = at(x, y);
        // Source-over blending with unmultiplied colours. On a clear pixel a coverage of 0.5 gives
        // alpha 0.5 and exactly the new colour, with no trace of the fill; on an opaque pixel it
        // gives an even mix.
        const float outA = k + p.a * (1 - k);
        // When both layers are fully clear there is no colour to compute, and the divisions below
        // would be by zero.
        if (outA <= 0) return;
        p.r = (c.r * k + p.r * p.a * (1 - k)) / outA;
        p.g = (c.g * k + p.g * p.a * (1 - k)) / outA;
        p.b = (c.b * k + p.b * p.a * (1 - k)) / outA;
        p.a = outA;
    }
    // A soft round dab of the given radius.
    void dab(float cx, float cy, float radius, Colour c) {
        // The extra pixel on each side makes room for the soft edge, which reaches half a pixel
        // beyond the radius.
        const int x0 = static_cast<int>(std::floor(cx - radius - 1)),
                  x1 = static_cast<int>(std::ceil(cx + radius + 1));
        const int y0 = static_cast<int>(std::floor(cy - radius - 1)),
                  y1 = static_cast<int>(std::ceil(cy + radius + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Coverage falls from 1 to 0 over one pixel, measured at pixel centres: for radius
                // 3 it is 1 at distance 2.5, 0.5 at 3 and 0 at 3.5.
                paint(x, y, c, std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
            }
    }
    // A pen line that wobbles a little, as drawn by hand.
    void line(float x0, float y0, float x1, float y1, float width, Colour c, Noise& noise,
              float wobble = 0.6f) {
        const float length = std::hypot(x1 - x0, y1 - y0);
        // About two dabs per pixel, so that even thin strokes have no gaps: a length of 10 gives
        // 21 dabs. They overlap, so a translucent colour can build up beyond its own alpha, more
        // so in wide strokes.
        const int steps = std::max(2, static_cast<int>(length * 2));
        // The unit normal, along which the wobble pushes the dabs. The lower bound keeps a stroke
        // of zero length from dividing by zero; it becomes a blot.
        const float nx = -(y1 - y0) / std::max(length, 0.001f), ny = (x1 - x0) / std::max(length, 0.001f);
        // Every line takes exactly two draws from the generator, whatever its length, width or
        // wobble, so changing those leaves later marks where they were.
        const float phase = noise.range(0, 6.28f), freq = noise.range(0.8f, 2.2f);
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            const float off = wobble * std::sin(phase + t * freq * kPi * 2);
            // Swings between 0.5 and 1, so width is the thickest the stroke gets, not its average.
            const float pressure = 0.75f + 0.25f * std::sin(phase * 1.7f + t * kPi);
            dab(x0 + (x1 - x0) * t + nx * off, y0 + (y1 - y0) * t + ny * off, width * 0.5f * pressure, c);
        }
    }
    void ring(float cx, float cy, float radius, float width, Colour c, Noise& noise) {
        // Segments of well under a pixel at larger sizes, and at least 12 for tiny rings; a radius
        // of 8 gives 64.
        const int steps = std::max(12, static_cast<int>(radius * 8));
        float px = cx + radius, py = cy;
        for (int i = 1; i <= steps; ++i) {
            const float angle = 2 * kPi * i / steps;
            // The radius jitters at each joint, and each segment starts where the last one ended,
            // so the outline is uneven but unbroken.
            const float r = radius + noise.range(-0.3f, 0.3f);
            const float qx = cx + r * std::cos(angle), qy = cy + r * std::sin(angle);
            line(px, py, qx, qy, width, c, noise, 0.1f);
            px = qx;
            py = qy;
        }
    }
    void disc(float cx, float cy, float radius, Colour c) { dab(cx, cy, radius, c); }
    void rect(int x, int y, int w, int h, Colour c) {
        // The far edges are exclusive and coverage is full, so edges are hard; a translucent
        // colour still blends through paint.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) paint(i, j, c, 1);
    }
    // Parallel pen strokes across a box at an angle (degrees), spacing apart.
    void hatch(float x, float y, float w, float h, float angleDeg, float spacing, float width, Colour c,
               Noise& noise) {
        // (dx, dy) runs along the strokes and (-dy, dx) across them. As y grows downwards, a
        // positive angle turns clockwise on the picture. spacing must be above zero, or the loop
        // below would not end.
        const float a = angleDeg * kPi / 180, dx = std::cos(a), dy = std::sin(a);
        // The box diagonal: strokes reaching this far both ways from their middle cross the whole
        // box at any angle, and clipLine trims the rest.
        const float reach = std::hypot(w, h);
        const float cx = x + w / 2, cy = y + h / 2;
        // The lines lie where the running sum puts them, as the textures were drawn.
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): the sum places the lines
        for (float s = -reach / 2; s <= reach / 2; s += spacing) {
            const float ox = cx - dy * s, oy = cy + dx * s;
            clipLine(ox - dx * reach, oy - dy * reach, ox + dx * reach, oy + dy * reach, x, y, w, h, width, c,
                     noise);
        }
    }
    // Fine grain over everything: the paper's fibres.
    void grain(float amount, Noise& noise) {
        for (Colour& p : pixels_) {
            // One draw is shared by the three channels, so the grain changes brightness more than
            // hue. Alpha is left as it is.
            const float n = noise.range(-amount, amount);
            p.r = std::clamp(p.r + n, 0.0f, 255.0f);
            p.g = std::clamp(p.g + n, 0.0f, 255.0f);
            p.b = std::clamp(p.b + n * 0.8f, 0.0f, 255.0f);
        }
    }

    // The canvas isn't changed, and alpha survives only in Rgba32: in the other formats a clear
    // pixel is written in its stored colour, which for kClear is white.
    TgaPicture picture(TgaFormat format, const std::vector<unsigned char>& palette = {}) const {
        TgaPicture out;
        out.width = width_;
        out.height = height_;
        out.format = format;
        out.palette = palette;
        for (const Colour& p : pixels_) {
            // Rounds to the nearest value instead of cutting off, so 254.6 becomes 255.
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
            };
            // The weights add up to 1, so white stays 255. kPaper comes to 241.1 and so is stored
            // as 241.
            const float grey = 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
            switch (format) {
                case TgaFormat::Grey8:
                case TgaFormat::Palette8:
                    // Palette pictures use ramps ordered by brightness: the grey picks the entry.
                    out.pixels.push_back(byte(grey));
                    break;
                case TgaFormat::Rgb24:
                    out.pixels.insert(out.pixels.end(), {byte(p.r), byte(p.g), byte(p.b)});
                    break;
                case TgaFormat::Rgba32:
                    out.pixels.insert(out.pixels.end(), {byte(p.r), byte(p.g), byte(p.b), byte(p.a * 255)});
                    break;
            }
        }
        return out;
    }

  private:
    void clipLine(float x0, float y0, float x1, float y1, float bx, float by, float bw, float bh, float width,
                  Colour c, Noise& noise) {
        // Cut the stroke to the box by sampling: strokes are short and the pictures small.
        const float length = std::hypot(x1 - x0, y1 - y0);
        // Samples lie about a pixel apart, so the cut is accurate to about a pixel; the pen's
        // width and wobble can still carry ink slightly past the box.
        const int steps = std::max(2, static_cast<int>(length));
        bool inside = false;
        float sx = 0, sy = 0, lx = 0, ly = 0;
        // The extra pass beyond the end has "in" forced to false, which draws a run that is still
        // inside the box at the last sample. Without it such strokes would be lost.
        for (int i = 0; i <= steps + 1; ++i) {
            const float t = std::min(1.0f, static_cast<float>(i) / steps);
            const float px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
            const bool in = i <= steps && px >= bx && px <= bx + bw && py >= by && py <= by + bh;
            if (in && !inside) {
                sx = px;
                sy = py;
            }
            if (in) {
                lx = px;
                ly = py;
            }
            // Draws only when leaving the box, from the first inside sample to the last. A stroke
            // that misses the box draws nothing and takes nothing from the generator.
            if (!in && inside) line(sx, sy, lx, ly, width, c, noise, 0.4f);
            inside = in;
        }
    }

    int width_, height_;
    bool tiles_;
    std::vector<Colour> pixels_;
};

// A 256-entry palette running through the given colours by brightness.
std::vector<unsigned char> ramp(const std::vector<Colour>& stops) {
    std::vector<unsigned char> palette;
    for (int i = 0; i < 256; ++i) {
        // Spreads the 256 entries evenly over the gaps between stops: with four stops, entry 85
        // lands on the second stop and entry 170 on the third.
        const float t = i / 255.0f * static_cast<float>(stops.size() - 1);
        // The last entry would otherwise start at the final stop and read past it; with four
        // stops, t = 3 becomes k = 2 with f = 1. At least two stops are needed, since the unsigned
        // subtraction would wrap.
        const size_t k = std::min(stops.size() - 2, static_cast<size_t>(t));
        const float f = t - static_cast<float>(k);
        const Colour& a = stops[k];
        const Colour& b = stops[k + 1];
        // Appends red, green and blue for each entry, 768 bytes in all.
        for (float v : {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f})
            palette.push_back(static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f)));
    }
    return palette;
}

Colour ink(float alpha = 1) {
    return Colour{kInk.r, kInk.g, kInk.b, alpha};
}
Colour tone(float r, float g, float b, float a = 1) {
    return Colour{r, g, b, a};
}

// ---- Material textures ---------------------------------------------------------------------------

Canvas paper(int w, int h, uint32_t seed, Colour base = kPaper) {
    // Tiling is on, so a fibre or joint that runs over one edge continues at the opposite one and
    // the texture repeats without a seam.
    Canvas c(w, h, base, true);
    // This generator belongs to the sheet alone. The callers that draw on it seed a second one, so
    // their marks don't depend on how many fibres were drawn.
    Noise n(seed);
    c.grain(6, n);
    // One faint fibre per 300 pixels: 13 on a 64 by 64 sheet, 53 on 127 by 127, and 3 on the small
    // rail picture.
    for (int i = 0; i < w * h / 300; ++i) {
        const float x = n.range(0, w), y = n.range(0, h), a = n.range(0, 2 * kPi), l = n.range(2, 7);
        c.line(x, y, x + l * std::cos(a), y + l * std::sin(a), 0.7f, tone(120, 110, 95, 0.12f), n, 0.2f);
    }
    return c;
}

Canvas stone() {
    Canvas c = paper(64, 64, 11, tone(214, 210, 200));
    Noise n(12);
    // Two courses of blocks, the second shifted by half a block so the joints alternate. The lower
    // joints run to y = 65 and wrap onto the top row.
    for (int row = 0; row < 2; ++row) {
        const float y = row * 32.0f;
        c.line(0, y + 1, 64, y + 1, 1.6f, ink(0.9f), n);
        for (int k = 0; k < 2; ++k) {
            const float x = k * 32.0f + (row ? 16.0f : 0.0f);
            c.line(x, y + 1, x, y + 33, 1.6f, ink(0.9f), n);
        }
        c.hatch(4, y + 20, 20, 10, 35, 3, 0.6f, ink(0.35f), n);
    }
    for (int i = 0; i < 30; ++i) c.dab(n.range(0, 64), n.range(0, 64), 0.6f, ink(0.5f));
    return c;
}

Canvas grass() {
    Canvas c = paper(64, 64, 21, tone(214, 226, 190));
    Noise n(22);
    // The turf line. Blades grow up from it, towards smaller y, and the hatching for the soil
    // starts six pixels below it.
    c.line(0, 10, 64, 10, 1.4f, ink(0.8f), n);
    for (int i = 0; i < 40; ++i) {
        const float x = n.range(0, 64);
        c.line(x, 10, x + n.range(-2, 2), n.range(1, 7), 0.8f, tone(60, 90, 40, 0.8f), n, 0.3f);
    }
    c.hatch(0, 16, 64, 48, 60, 5, 0.6f, tone(90, 80, 60, 0.25f), n);
    return c;
}

Canvas brick() {
    Canvas c = paper(96, 64, 31, tone(232, 204, 184));
    Noise n(32);
    // Three bricks of 32 by four courses of 16 fill the picture exactly. The number of courses
    // must stay even, or the half-brick shift would break where tiles meet vertically.
    for (int row = 0; row < 4; ++row) {
        const float y = row * 16.0f;
        c.line(0, y, 96, y, 1.3f, ink(0.85f), n);
        for (int k = 0; k < 3; ++k) {
            const float x = k * 32.0f + (row % 2 ? 16.0f : 0.0f);
            c.line(x, y, x, y + 16, 1.3f, ink(0.85f), n);
        }
    }
    c.hatch(0, 0, 96, 64, 45, 7, 0.5f, ink(0.15f), n);
    return c;
}

Canvas wood() {
    Canvas c = paper(63, 63, 41, tone(228, 200, 158));
    Noise n(42);
    // Three planks of 21 rows fill the 63 exactly. Grain lines start 4, 8, 12 and 16 rows into
    // each plank, give or take one, and the knot sits near its middle.
    for (int plank = 0; plank < 3; ++plank) {
        const float y = plank * 21.0f;
        c.line(0, y, 63, y, 1.5f, ink(0.9f), n);
        for (int g = 0; g < 4; ++g) {
            const float gy = y + 4 + g * 4 + n.range(-1, 1);
            c.line(0, gy, 63, gy + n.range(-1, 1), 0.6f, tone(120, 80, 50, 0.45f), n, 1.0f);
        }
        c.ring(n.range(8, 55), y + 10, 2.2f, 0.6f, tone(110, 70, 40, 0.7f), n);
    }
    return c;
}

Canvas metal() {
    Canvas c(64, 64, tone(196, 196, 196), true);
    Noise n(51);
    c.grain(5, n);
    // Only the top and left edges are drawn: when tiled, the neighbouring copies supply the other
    // two.
    c.line(0, 0, 64, 0, 1.4f, ink(0.8f), n, 0.2f);
    c.line(0, 0, 0, 64, 1.4f, ink(0.8f), n, 0.2f);
    // Rivets sit at 6 and 58 on both axes, the same distance from every edge.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            c.ring(6.0f + column * 52, 6.0f + row * 52, 1.8f, 0.7f, ink(0.8f), n);
    c.hatch(10, 36, 44, 20, 20, 4, 0.5f, ink(0.25f), n);
    return c;
}

Canvas cloth() {
    Canvas c = paper(64, 64, 61);
    Noise n(62);
    // Two hatchings at right angles make the weave; the second is wider spaced and fainter, so one
    // thread direction dominates.
    c.hatch(0, 0, 64, 64, 45, 4, 0.7f, ink(0.45f), n);
    c.hatch(0, 0, 64, 64, -45, 6, 0.6f, ink(0.3f), n);
    return c;
}

Canvas blood() {
    Canvas c(64, 64, kClear);
    Noise n(71);
    for (int i = 0; i < 9; ++i) {
        // The first blot is the large one in the middle; the others land 8 to 24 pixels out. With
        // a radius of up to 6 they reach at most 30 from the centre, so none is cut off at the
        // picture's edge.
        const float a = n.range(0, 2 * kPi), d = i == 0 ? 0 : n.range(8, 24);
        c.disc(32 + d * std::cos(a), 32 + d * std::sin(a), i == 0 ? 14 : n.range(2, 6),
               tone(150, 20, 20, 0.9f));
    }
    c.ring(32, 32, 14, 1.0f, tone(60, 10, 10, 0.9f), n);
    return c;
}

Canvas wind() {
    Canvas c(32, 128, kClear, true);
    Noise n(81);
    for (int i = 0; i < 7; ++i) {
        const float x = n.range(2, 30);
        float py = 0, px = x;
        for (int s = 1; s <= 16; ++s) {
            // Sixteen pieces of 8 rows span the height. Adding i shifts each streak's wave, so
            // they don't sway in step, and tiling catches those that swing over the side.
            const float y = s * 8.0f, qx = x + 2.5f * std::sin(s * 0.8f + i);
            c.line(px, py, qx, y, 0.8f, tone(255, 255, 255, 0.55f), n, 0.2f);
            px = qx;
            py = y;
        }
    }
    return c;
}

Canvas ladder() {
    Canvas c(32, 32, kClear, true);
    Noise n(91);
    // Each upright is filled first and then edged, since ink laid before the fill would be
    // covered. The single rung further down repeats every 32 pixels when tiled.
    for (float x : {5.0f, 26.0f}) {
        c.rect(static_cast<int>(x) - 2, 0, 4, 32, tone(225, 195, 150));
        c.line(x - 2, 0, x - 2, 32, 1.0f, ink(), n, 0.2f);
        c.line(x + 2, 0, x + 2, 32, 1.0f, ink(), n, 0.2f);
    }
    c.rect(7, 14, 18, 4, tone(225, 195, 150));
    c.line(7, 14, 24, 14, 1.0f, ink(), n, 0.2f);
    c.line(7, 18, 24, 18, 1.0f, ink(), n, 0.2f);
    return c;
}

Canvas rail() {
    Canvas c = paper(64, 16, 101);
    Noise n(102);
    // Sleepers go down before the rails so that the rails run over them. Their spacing of 16
    // divides the width, so it carries on across tiles.
    for (int k = 0; k < 4; ++k) c.rect(k * 16 + 4, 2, 6, 12, tone(200, 170, 130));
    c.line(0, 4, 64, 4, 1.6f, ink(), n, 0.2f);
    c.line(0, 11, 64, 11, 1.6f, ink(), n, 0.2f);
    return c;
}

Canvas particle() {
    Canvas c(32, 32, kClear);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance is scaled so that 1 falls 15.5 pixels from the centre, just inside the
            // edge. Alpha is 1 - d * d: 0.75 halfway out and 0 in the corners.
            const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 15.5f;
            c.paint(x, y, kWhite, std::clamp(1 - d * d, 0.0f, 1.0f));
        }
    return c;
}

// ---- Sprites, GUI and menu pictures --------------------------------------------------------------

Canvas bullet() {
    Canvas c(64, 16, kClear);
    // The left half holds a trail that fades in towards the right and is strongest in rows 7 and
    // 8: at x = 30 they get 0.8, rows 6 and 9 get 0.4. Columns 0 and 31 stay empty, apart from the
    // ball in the right half.
    for (int x = 1; x < 31; ++x)
        for (int y = 6; y < 10; ++y) c.paint(x, y, kWhite, (x / 30.0f) * (1 - std::fabs(y - 7.5f) / 2.5f));
    c.disc(48, 8, 6.5f, kWhite);
    return c;
}

// The picture depends only on the seed, so the two homing bullet entries, which pass the same one,
// get identical files.
Canvas roundShot(uint32_t seed) {
    Canvas c(32, 32, kClear);
    Noise n(seed);
    c.disc(16, 16, 11, kWhite);
    c.ring(16, 16, 11, 1.4f, ink(0.9f), n);
    c.disc(12, 12, 3, tone(255, 255, 255, 1));
    return c;
}

Canvas fireball() {
    Canvas c(64, 64, kClear);
    Noise n(121);
    for (int i = 0; i < 14; ++i) {
        // Fourteen thick tongues at even angles with uneven lengths. The discs that follow cover
        // their roots, so only the tips show.
        const float a = 2 * kPi * i / 14, r = n.range(18, 27);
        c.line(32, 32, 32 + r * std::cos(a), 32 + r * std::sin(a), 9, tone(240, 120, 30, 0.9f), n, 1.0f);
    }
    // Discs go from large to small, each covering the middle of the one before; the thin ring lies
    // outside them, across the tongues.
    c.disc(32, 32, 17, tone(250, 170, 40));
    c.disc(32, 32, 10, tone(255, 240, 150));
    c.ring(32, 32, 21, 1.0f, ink(0.6f), n);
    return c;
}

// The electric beams' bolt, tinted white by its sprites and drawn in plain alpha: a deep blue rim
// that shows over the light paper, round a bright cyan stroke and a white core that show over dark
// ground. It zigzags down the picture and meets itself across the top and bottom edges, so the
// sprites can scroll it along v.
Canvas elecbeam() {
    Canvas c(16, 64, kClear, true);
    Noise n(131);
    float xs[9];
    // The end points are fixed at x = 8, which is what lets the bolt join itself when repeated;
    // only the seven points between them are random.
    for (int s = 0; s <= 8; ++s) xs[s] = s == 0 || s == 8 ? 8.0f : n.range(3, 13);
    const struct Stroke {
        float width;
        Colour colour;
    } strokes[] = {{6.0f, tone(35, 80, 215, 0.85f)}, {3.0f, tone(110, 220, 255)}, {1.2f, kWhite}};
    // Each stroke runs the full height before the next begins. With the loops swapped, the wide
    // rim of one piece would cover the bright core of the previous piece at every joint.
    for (const Stroke& stroke : strokes)
        for (int s = 1; s <= 8; ++s)
            c.line(xs[s - 1], (s - 1) * 8.0f, xs[s], s * 8.0f, stroke.width, stroke.colour, n, 0.1f);
    return c;
}

Canvas platformRails() {
    Canvas c(64, 16, kClear, true);
    Noise n(141);
    // The band covers rows 5 to 10 and gets its outlines afterwards. The bumper is painted over
    // both, which is why it comes later.
    c.rect(0, 5, 64, 6, tone(190, 190, 190));
    c.line(0, 5, 64, 5, 1.2f, ink(), n, 0.1f);
    c.line(0, 11, 64, 11, 1.2f, ink(), n, 0.1f);
    // The left half ends in a bumper, so its half alone reads as an end stop.
    c.rect(1, 2, 5, 12, tone(170, 60, 50));
    c.line(1, 2, 1, 14, 1.2f, ink(), n, 0.1f);
    c.line(6, 2, 6, 14, 1.2f, ink(), n, 0.1f);
    for (float x : {18.0f, 44.0f}) c.ring(x, 8, 1.5f, 0.6f, ink(), n);
    return c;
}

// The gravity field's stripes: the sprite tints the picture black and scrolls it along v, the way
// the field pulls, so two wavy bands a tile lie across v; between them the picture is clear, so
// the level shows through untouched and the field's box has no edge of its own.
Canvas gravityField() {
    Canvas c(64, 64, kClear, true);
    constexpr float kHalfWidth = 2.5f, kAlpha = 0.7f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // One full turn across the width, so the wave leaves the right edge at the height
            // where it enters on the left.
            const float u = (x + 0.5f) * 2 * kPi / 64;
            float cover = 0;
            for (int band = 0; band < 2; ++band) {
                // The bands centre on rows 16 and 48, half a tile apart, so their spacing also
                // holds across the tile border. They sway by 3 rows in opposite directions.
                const float centre = 16.0f + 32.0f * band + 3.0f * std::sin(u + kPi * band);
                // Measures to the nearest repeat of the band: from 0.5 to a centre at 48 is 47.5
                // directly, but 16.5 across the tile border.
                const float d = std::fabs(std::remainder(y + 0.5f - centre, 64.0f));
                // Taking the larger value instead of a sum keeps the coverage within 1 should the
                // bands ever overlap.
                cover = std::max(cover, std::clamp(kHalfWidth + 0.5f - d, 0.0f, 1.0f));
            }
            if (cover > 0) c.paint(x, y, kWhite, kAlpha * cover);
        }
    return c;
}

Canvas background() {
    // Odd-sized on purpose: the multiply overlay is stretched over the screen anyway.
    Canvas c(255, 143, kWhite);
    Noise n(151);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = (x + 0.5f) / c.width() * 2 - 1, v = (y + 0.5f) / c.height() * 2 - 1;
            // Darkens with distance from the middle: the factor is 1 at the centre, about 0.86 at
            // the left and right edges and about 0.62 in the corners.
            const float vignette =
                1 - 0.18f * std::pow(std::clamp(std::hypot(u * 0.9f, v), 0.0f, 1.5f), 2.5f);
            Colour& p = c.at(x, y);
            // Red, green and blue are scaled alike from a warm white, so the tint stays the same
            // as it darkens. Alpha keeps the 1 it was filled with.
            p.r = 255 * vignette;
            p.g = 250 * vignette;
            p.b = 238 * vignette;
        }
    c.grain(4, n);
    return c;
}

Canvas map(int page) {
    // The page number feeds both seeds, so each map has its own fibres, hills and landmarks. It
    // counts from 0.
    Canvas c = paper(256, 128, 200 + page, tone(236, 226, 204));
    Noise n(210 + page);
    // Hills or waves along the bottom, a dotted road through five stops, a few landmarks.
    for (int i = 0; i < 7; ++i) {
        // Peaks stand about 40 pixels apart. The first and last overhang the sides, and the tiling
        // canvas brings the overhang in on the other side.
        const float x = i * 40.0f + n.range(-6, 6);
        c.line(x - 18, 110, x, 92 - page * 3, 1.2f, ink(0.7f), n);
        c.line(x, 92 - page * 3, x + 18, 110, 1.2f, ink(0.7f), n);
    }
    float px = 20, py = 40;
    for (int stop = 0; stop < 5; ++stop) {
        // Stops are 50 pixels apart and alternate between two heights, so the road zigzags; each
        // page lowers it by 4.
        const float x = 25 + stop * 50.0f, y = 30 + (stop % 2) * 40 + page * 4;
        for (int d = 0; d < 8; ++d) {
            // Runs from 0 to 7/8, so the dots stop short of the ring drawn next, whose position
            // then starts the following stretch.
            const float t = d / 8.0f;
            c.dab(px + (x - px) * t, py + (y - py) * t, 1.0f, ink(0.8f));
        }
        c.ring(x, y, 6, 1.0f, ink(), n);
        px = x;
        py = y;
    }
    for (int i = 0; i < 4 + page; ++i) {
        // Kept to y = 80 at most, so that the posts with their round heads stand above the foot of
        // the hills.
        const float x = n.range(10, 246), y = n.range(10, 80);
        c.line(x, y + 6, x, y - 2, 1.0f, ink(0.8f), n);
        c.ring(x, y - 4, 3, 0.8f, ink(0.8f), n);
    }
    return c;
}

Canvas mouse() {
    Canvas c(16, 32, kClear);
    Noise n(221);
    // The loops below count seven corners by number, so both must change along with this list.
    const float pts[][2] = {{1, 1}, {1, 22}, {6, 17}, {10, 27}, {13, 25}, {9, 16}, {15, 15}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            // Inside test by crossings of the closed outline.
            bool in = false;
            // j trails i by one corner and starts at the last, which includes the edge that closes
            // the outline.
            for (size_t i = 0, j = 6; i < 7; j = i++) {
                const float xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
                // Counts edges crossed to the right of the pixel centre; an odd count means
                // inside. The first test only passes when the edge's ends lie on different sides
                // of the row, so yj - yi can't be zero in the division.
                if ((yi > y + 0.5f) != (yj > y + 0.5f) &&
                    x + 0.5f < (xj - xi) * (y + 0.5f - yi) / (yj - yi) + xi)
                    in = !in;
            }
            if (in) c.paint(x, y, kWhite, 1);
        }
    // The outline is drawn after the fill, otherwise the white would cover its inner half.
    for (size_t i = 0, j = 6; i < 7; j = i++)
        c.line(pts[j][0], pts[j][1], pts[i][0], pts[i][1], 1.0f, ink(), n, 0.05f);
    return c;
}

Canvas controlIcon(int which) {
    Canvas c(64, 64, kClear);
    Noise n(230 + which);
    // Disc and symbol are both white, so the symbol stands out by alpha alone: it is opaque over a
    // disc of 0.6.
    c.disc(32, 32, 28, tone(255, 255, 255, 0.6f));
    c.ring(32, 32, 28, 2.0f, kWhite, n);
    switch (which) {
        case 0:  // d-pad: a cross
            c.rect(26, 10, 12, 44, kWhite);
            c.rect(10, 26, 44, 12, kWhite);
            break;
        case 1:  // pump: two bars
            c.rect(20, 18, 8, 28, kWhite);
            c.rect(36, 18, 8, 28, kWhite);
            break;
        case 2:  // jump: an arrow up
            // Three strokes a side, with their feet moved inwards a pixel at a time, thicken the
            // arrowhead: 14, 15, 16 on the left and 50, 49, 48 on the right.
            for (int k = 0; k < 3; ++k) {
                c.line(32, 14, 14.0f + k, 34, 3, kWhite, n, 0.1f);
                c.line(32, 14, 50.0f - k, 34, 3, kWhite, n, 0.1f);
            }
            c.rect(28, 30, 8, 20, kWhite);
            break;
        default:  // pause: two thin bars
            c.rect(22, 18, 6, 28, kWhite);
            c.rect(36, 18, 6, 28, kWhite);
            break;
    }
    return c;
}

Canvas checkbox() {
    Canvas c(64, 32, kClear);
    Noise n(241);
    // Both halves get the same box; the tick added afterwards touches only the right one, so the
    // halves show the two states.
    for (int half = 0; half < 2; ++half) {
        const float x = half * 32.0f;
        c.rect(static_cast<int>(x) + 5, 5, 22, 22, tone(255, 255, 255, 0.7f));
        c.line(x + 5, 5, x + 27, 5, 1.6f, ink(), n);
        c.line(x + 27, 5, x + 27, 27, 1.6f, ink(), n);
        c.line(x + 27, 27, x + 5, 27, 1.6f, ink(), n);
        c.line(x + 5, 27, x + 5, 5, 1.6f, ink(), n);
    }
    c.line(38, 16, 45, 24, 3, ink(), n);
    c.line(45, 24, 60, 3, 3, ink(), n);
    return c;
}

Canvas volume() {
    // Rows 0..28 the filled bar (v 0 .. 0.90625), rows 29..31 the empty track.
    Canvas c(64, 32, kClear);
    Noise n(251);
    // Twenty-nine of 32 rows is the 0.90625 given above; changing this height means changing that
    // limit as well.
    c.rect(0, 0, 64, 29, tone(255, 255, 255, 0.85f));
    c.hatch(0, 0, 64, 29, 60, 4, 0.8f, ink(0.5f), n);
    // The track is one ink line in the middle of its three rows.
    c.rect(0, 30, 64, 1, ink());
    return c;
}

Canvas linkIcon(int which) {
    Canvas c(32, 32, kClear);
    // The seed varies with the icon, so the three circles wobble differently.
    Noise n(260 + which);
    c.disc(16, 16, 14, tone(255, 255, 255, 0.8f));
    c.ring(16, 16, 14, 1.2f, ink(), n);
    if (which == 0) {  // a bird
        c.line(8, 18, 16, 14, 2, ink(), n);
        c.line(16, 14, 24, 10, 2, ink(), n);
        c.disc(22, 12, 2.5f, ink());
    } else if (which == 1) {  // a page
        c.rect(10, 8, 12, 16, ink(0.7f));
    } else {  // a robot head
        c.rect(10, 12, 12, 10, ink(0.8f));
        c.line(12, 12, 10, 6, 1, ink(), n);
        c.line(20, 12, 22, 6, 1, ink(), n);
    }
    return c;
}

Canvas mapIcons() {
    Canvas c(128, 32, kClear);
    Noise n(271);
    for (int frame = 0; frame < 4; ++frame) {
        // Centres fall at 16, 48, 80 and 112. A radius of 12 leaves about three clear pixels on
        // each side, so neighbouring frames don't run into each other.
        const float x = frame * 32.0f + 16;
        c.disc(x, 16, 12, tone(255, 255, 255, 0.9f));
        c.ring(x, 16, 12, 1.4f, ink(), n);
        switch (frame) {
            case 0:  // cleared: a tick
                c.line(x - 6, 16, x - 1, 22, 2.5f, ink(), n);
                c.line(x - 1, 22, x + 7, 8, 2.5f, ink(), n);
                break;
            case 1:  // locked: a padlock
                c.rect(static_cast<int>(x) - 6, 15, 12, 9, ink());
                // The lower part of this ring sinks into the body, which has the same ink colour,
                // so only the arch above it shows.
                c.ring(x, 14, 4, 1.5f, ink(), n);
                break;
            case 2:  // boss: a grinning face
                c.disc(x - 4, 13, 2, ink());
                c.disc(x + 4, 13, 2, ink());
                c.line(x - 6, 20, x + 6, 20, 2, ink(), n);
                break;
            default:  // open: a dot
                c.disc(x, 16, 4, ink());
                break;
        }
    }
    return c;
}

Canvas mapArrow() {
    Canvas c(32, 32, kClear);
    Noise n(281);
    c.line(4, 16, 26, 16, 3, ink(), n);
    // Both barbs start at the tip of the shaft, so the arrow points right.
    c.line(26, 16, 16, 6, 3, ink(), n);
    c.line(26, 16, 16, 26, 3, ink(), n);
    return c;
}

Canvas bulletHole() {
    Canvas c(32, 32, kClear);
    Noise n(291);
    c.disc(16, 16, 8, kWhite);
    for (int i = 0; i < 9; ++i) {
        // Nine cracks, 40 degrees apart, each turned by up to about 11 degrees either way; that is
        // too little for two to meet or swap places.
        const float a = 2 * kPi * i / 9 + n.range(-0.2f, 0.2f);
        c.line(16, 16, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a), 2.0f, kWhite, n, 0.2f);
    }
    return c;
}

Canvas mapMarker() {
    Canvas c(32, 32, kClear);
    Noise n(301);
    // The cross lines run from 2 to 30 and the ring from 4 to 28, so the ends stick out past it.
    c.ring(16, 16, 12, 2.5f, kWhite, n);
    c.line(16, 2, 16, 30, 2, kWhite, n);
    c.line(2, 16, 30, 16, 2, kWhite, n);
    return c;
}

// The six faces of the paper box: paper marked with one to six strokes, so each face tells.
TgaPicture paperBox() {
    std::vector<TgaPicture> faces;
    for (int face = 0; face < 6; ++face) {
        Canvas c = paper(32, 32, 311 + face);
        Noise n(320 + face);
        // Strokes stand 4 pixels apart from x = 6, so the sixth ends up at 26, still on the
        // 32-pixel face.
        for (int k = 0; k <= face; ++k) c.line(6.0f + k * 4, 8, 6.0f + k * 4, 24, 1.5f, ink(), n);
        // The faces go to cubeStrip in this order, all of one size and format.
        faces.push_back(c.picture(TgaFormat::Rgba32));
    }
    return Writers::cubeStrip(faces);
}

}  // namespace

QV_GENERATOR_STEP(textures) {
    const std::string folder = dataFolder + "/textures/";
    struct Entry {
        const char* name;
        // Drawing is put off until the loop at the end calls this, so only one picture at a time
        // is drawn and held.
        std::function<TgaPicture()> make;
    };
    // Both ramps run from dark to light, as the brightness index in picture requires; reversing
    // the stops would give a negative.
    const std::vector<unsigned char> sepia = ramp({kInk, tone(150, 120, 95), tone(236, 226, 204), kWhite});
    const std::vector<unsigned char> inkOnPaper = ramp({kInk, tone(140, 130, 120), kPaper});
    // These two helpers take drawing functions without parameters; the others need a lambda of
    // their own. The pointer is captured by value, since the returned closure outlives the
    // helper's call.
    const auto rgba = [](Canvas (*draw)()) { return [draw] { return draw().picture(TgaFormat::Rgba32); }; };
    // Drops alpha, so it suits canvases that start opaque, as all those passed to it do.
    const auto rgb = [](Canvas (*draw)()) { return [draw] { return draw().picture(TgaFormat::Rgb24); }; };
    std::vector<Entry> entries = {
        // Pictures of the material files.
        {"materials/paper", [] { return paper(127, 127, 1).picture(TgaFormat::Rgb24); }},
        {"materials/stone", rgb(stone)},
        {"materials/grass", rgba(grass)},
        {"materials/brick", rgb(brick)},
        {"materials/wood", rgb(wood)},
        {"materials/metal", [] { return metal().picture(TgaFormat::Grey8); }},
        {"materials/cloth", [inkOnPaper] { return cloth().picture(TgaFormat::Palette8, inkOnPaper); }},
        {"materials/blood", rgba(blood)},
        {"materials/wind", rgba(wind)},
        {"materials/ladder", rgba(ladder)},
        {"materials/rail", rgb(rail)},
        {"particle", rgba(particle)},
        {"env/paperbox", paperBox},
        // Pictures the game and its objects name.
        {"bullet", rgba(bullet)},
        {"homingbullet", [] { return roundShot(111).picture(TgaFormat::Rgba32); }},
        {"sprites/homingbullet", [] { return roundShot(111).picture(TgaFormat::Rgba32); }},
        {"fireball", rgba(fireball)},
        {"elecbeam", rgba(elecbeam)},
        {"town/platformrails", rgba(platformRails)},
        {"sprites/gravityfield", rgba(gravityField)},
        {"bg", rgb(background)},
        {"sprites/mouse", rgba(mouse)},
        {"ctrl/dpad", [] { return controlIcon(0).picture(TgaFormat::Rgba32); }},
        {"ctrl/pumpbtn", [] { return controlIcon(1).picture(TgaFormat::Rgba32); }},
        {"ctrl/jumpbtn", [] { return controlIcon(2).picture(TgaFormat::Rgba32); }},
        {"ctrl/pausebtn", [] { return controlIcon(3).picture(TgaFormat::Rgba32); }},
        {"checkbox", rgba(checkbox)},
        {"volume", rgba(volume)},
        {"twittericon", [] { return linkIcon(0).picture(TgaFormat::Rgba32); }},
        {"bloggericon", [] { return linkIcon(1).picture(TgaFormat::Rgba32); }},
        {"androidicon", [] { return linkIcon(2).picture(TgaFormat::Rgba32); }},
        {"maps/mapicons", rgba(mapIcons)},
        {"maps/maparrows", rgba(mapArrow)},
        {"maps/bullet", rgba(bulletHole)},
        {"sprites/mapmarker", rgba(mapMarker)},
    };
    // Maps carry no name here and are numbered in the loop below. page and the palette are
    // captured by value, because each closure runs after this loop has ended.
    for (int page = 1; page <= 4; ++page)
        entries.push_back(
            {nullptr, [page, sepia] { return map(page - 1).picture(TgaFormat::Palette8, sepia); }});

    bool ok = true;
    int page = 0;
    for (const Entry& entry : entries) {
        // The counter only moves on entries without a name, so they must stay in the order they
        // were added: the first is maps/map1 and shows page 0.
        const std::string name = entry.name ? entry.name : "maps/map" + std::to_string(++page);
        // Drawing and writing stand before "&& ok", so a failed file is reported at the end
        // without stopping the others.
        ok = Writers::writeTga(folder + name + ".tga", entry.make()) && ok;
    }
    return ok;
}
