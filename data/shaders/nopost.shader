// The direct chain's full-screen pass, drawn with destination colour plus one (the result is
// picture x (1 + this colour)): a pencil grain that lightens the ink here and there, gone as the
// level fades out ("fade" 0 .. 1).
VERTEX
#version 110
INCLUDE
screenvertex
PIXEL
#version 110
uniform float fade;
varying vec2 uv;
INCLUDE
grain

void main() {
    gl_FragColor = vec4(vec3(0.08 * grain() * (1.0 - clamp(fade, 0.0, 1.0))), 0.0);
}
