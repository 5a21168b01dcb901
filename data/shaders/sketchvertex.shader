// Vertex section of the sketch shaders: eye-space position and normal for the lighting, texture
// coordinates through texture matrix 0 (the material's scale, scroll and wave animations), the
// vertex colour and the mesh-space position. Options, defined before the include:
//   SKETCH_TILT      raises each vertex by "tilt" times its mesh-space x (rail pieces);
//   SKETCH_SCROLL    moves the texture along v by "scroll" (decals, wind);
//   SKETCH_REPEAT_Y  repeats the texture "scaleY" times up the mesh (ladders).
#ifdef SKETCH_TILT
uniform float tilt;
#endif
#ifdef SKETCH_SCROLL
uniform float scroll;
#endif
#ifdef SKETCH_REPEAT_Y
uniform float scaleY;
#endif
varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;
varying vec4 colour;
varying vec2 meshPos;

void main() {
    vec4 vertex = gl_Vertex;
#ifdef SKETCH_TILT
    vertex.y += tilt * vertex.x;
#endif
    vec4 eye = gl_ModelViewMatrix * vertex;
    eyePos = eye.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
#ifdef SKETCH_REPEAT_Y
    // The count of cells sets the repeat, not the texture matrix, so merged ladder tiles and
    // moving ladders agree; 0 (never set) counts as 1.
    uv = gl_MultiTexCoord0.xy * vec2(1.0, scaleY > 0.0 ? scaleY : 1.0);
#else
    uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
#endif
#ifdef SKETCH_SCROLL
    uv.y += scroll;
#endif
    colour = gl_Color;
    meshPos = vertex.xy;
    gl_Position = gl_ProjectionMatrix * eye;
}
