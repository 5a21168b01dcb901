// Second blur pass: "blurBuffer1" softened into "blurBuffer2" with a 3 x 3 tent of taps 1.5 texels
// apart.
VERTEX
#version 110
INCLUDE
screenvertex
PIXEL
#version 110
uniform sampler2D tex;
varying vec2 uv;

void main() {
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = (2.0 - abs(float(x))) * (2.0 - abs(float(y)));
            sum += texture2D(tex, uv + vec2(float(x), float(y)) * (1.5 / 256.0)).rgb * weight;
            total += weight;
        }
    }
    gl_FragColor = vec4(sum / total, 1.0);
}
