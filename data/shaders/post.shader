// The post chain's composite to the screen: the sharp picture ("framebuffer" on unit 1, of which
// "uvx" and "uvy" are the used share) darkened by its soft copy ("blurBuffer2" on unit 0), so pen
// lines leave a graphite smudge on the paper; then paper grain and the menus' colour multiplier
// "MultColor" (rgb multiply; a = how far the picture first turns monochrome).
VERTEX
#version 110
INCLUDE
screenvertex
PIXEL
#version 110
uniform sampler2D tex;
uniform sampler2D tex1;
uniform float uvx;
uniform float uvy;
uniform vec4 MultColor;
varying vec2 uv;
INCLUDE
grain

void main() {
    vec3 sharp = texture2D(tex1, uv * vec2(uvx, uvy)).rgb;
    vec3 soft = texture2D(tex, uv).rgb;
    vec3 col = min(sharp, mix(vec3(1.0), soft, 0.45));
    col *= 0.965 + 0.035 * grain();
    // Until the camera first sets it the multiplier reads 0: show the picture as it is.
    vec4 tint = MultColor;
    if (dot(tint, vec4(1.0)) == 0.0) tint = vec4(1.0, 1.0, 1.0, 0.0);
    col = mix(col, vec3(dot(col, vec3(0.299, 0.587, 0.114))), tint.a) * tint.rgb;
    gl_FragColor = vec4(col, 1.0);
}
