// Vertex section of the full-screen passes: the post-effect quad, whose texture coordinates run
// from (0, 1) at the top left to (1, 0) at the bottom right, as a render target's texture holds it.
varying vec2 uv;

void main() {
    uv = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
