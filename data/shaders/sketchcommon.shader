// Paper, ink and pen lines of the sketch look. The hatching lies on a page of 3.5 x 2.6 units
// over the viewport ("resScale"), so its spacing follows the picture and not the pixel count, and
// its lines move with "sketchOffset", which the game draws anew every 0.09 s while the flicker
// option is on (0 until then: still lines).
uniform vec4 resScale;
uniform vec4 sketchOffset;

const vec3 kPaper = vec3(1.0, 1.0, 1.0);
const vec3 kInk = vec3(0.27, 0.12, 0.09);

float luminance(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec2 pagePosition() {
    return gl_FragCoord.xy * resScale.zw - resScale.xy;
}

// Coverage 0..1 of parallel pen lines across the unit direction dir, spacing apart and width wide,
// wavering a little along their length as if drawn by hand.
float penLines(vec2 p, vec2 dir, float spacing, float width, float phase) {
    vec2 along = vec2(-dir.y, dir.x);
    float d = dot(p, dir) / spacing + phase + 0.12 * sin(dot(p, along) * 9.0 + phase * 6.2832);
    float dist = abs(fract(d) - 0.5) * spacing;
    float aa = max(length(fwidth(p)), 0.0001);
    return clamp(width / aa, 0.0, 1.0) * (1.0 - smoothstep(0.5 * width, 0.5 * width + aa, dist));
}

// Ink coverage of hatching for a tone from 0 (black) to 1 (paper): diagonals first, then crossing
// diagonals, then dense horizontals; the lines thicken as the tone darkens.
float hatch(float tone, vec2 p) {
    float dark = 1.0 - clamp(tone, 0.0, 1.0);
    float ink = penLines(p, vec2(0.8, 0.6), 0.05, 0.014 * clamp(dark * 2.5 - 0.35, 0.0, 1.0), sketchOffset.x);
    ink = max(ink, penLines(p, vec2(-0.6, 0.8), 0.055, 0.012 * clamp(dark * 2.5 - 1.1, 0.0, 1.0), sketchOffset.y));
    ink = max(ink, penLines(p, vec2(0.0, 1.0), 0.035, 0.01 * clamp(dark * 2.5 - 1.75, 0.0, 1.0),
                            sketchOffset.x + sketchOffset.y));
    return ink;
}
INCLUDE
grain
