// Particles of sets that name no material: texture unit 0 times the particle's colour and alpha.
VERTEX
#version 110
varying vec2 uv;
varying vec4 colour;

void main() {
    uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
    colour = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
PIXEL
#version 110
uniform sampler2D tex;
varying vec2 uv;
varying vec4 colour;

void main() {
    gl_FragColor = texture2D(tex, uv) * colour;
}
