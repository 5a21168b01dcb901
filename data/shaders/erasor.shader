// The fade to black over the level: black cross-hatching whose lines thicken as "erase" rises
// from 0 (nothing), closing to solid black at 1. Drawn blended by alpha.
VERTEX
#version 110
INCLUDE
screenvertex
PIXEL
#version 110
INCLUDE
sketchcommon
uniform float erase;
varying vec2 uv;

void main() {
    vec2 p = pagePosition();
    float width = 0.024 * clamp(erase, 0.0, 1.0);
    float lines = max(penLines(p, vec2(0.8, 0.6), 0.04, width, 0.0), penLines(p, vec2(-0.6, 0.8), 0.045, width, 0.3));
    gl_FragColor = vec4(0.0, 0.0, 0.0, max(lines, smoothstep(0.75, 1.0, erase)));
}
