// First blur pass: the used part of "framebuffer" shrunk into "blurBuffer1" (256 x 256), each
// target texel averaging a 4 x 4 grid of taps so that thin pen lines are not lost. "offset" (the
// camera position) slides a faint mottling of the paper with the level.
VERTEX
#version 110
INCLUDE
screenvertex
PIXEL
#version 110
uniform sampler2D tex;
uniform float uvx;
uniform float uvy;
uniform vec4 offset;
varying vec2 uv;

void main() {
    vec2 share = vec2(uvx, uvy);
    vec2 texel = share / 256.0;
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            vec2 tap = (vec2(float(x), float(y)) - 1.5) * 0.25 * texel;
            sum += texture2D(tex, uv * share + tap).rgb;
        }
    }
    vec2 paper = uv + offset.xy;
    float mottle = 0.5 + 0.25 * (sin(paper.x * 11.0 + sin(paper.y * 7.0)) + sin(paper.y * 13.0 - paper.x * 5.0));
    gl_FragColor = vec4(sum / 16.0 * (0.97 + 0.03 * mottle), 1.0);
}
