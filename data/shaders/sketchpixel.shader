// Pixel section of the sketch shaders: the surface colour (material colour, texture, vertex
// colour), its tone under the lights, then hatching and contour ink on a paper wash. Options,
// defined before the include (lit shaders also declare numLights):
//   SKETCH_LIT          tone from the fixed-function lights 0 .. numLights-1;
//   SKETCH_RIM          contour ink where the surface turns away from the eye (needs SKETCH_LIT);
//   SKETCH_TEXTURED     texture unit 0 ("tex");
//   SKETCH_VERTEX_COLOUR  the vertex colour;
//   SKETCH_ALPHA        "alphaCol" in place of "basecolor" (blended surfaces);
//   SKETCH_MESH_HATCH   hatching fixed to the surface instead of the page;
//   SKETCH_PARTICLE     soft particle sprite with an inked rim;
//   SKETCH_KEEP_COLOUR  coloured pencil: a strong wash of the surface colour;
//   SKETCH_BACKGROUND   faded toward the paper, for things far behind;
//   SKETCH_ERASE        wiped in from the left as "erase" falls from 1 to 0;
//   SKETCH_DIRECT       the picture goes straight to the screen: grain here, no later pass.
INCLUDE
sketchcommon
uniform sampler2D tex;
uniform vec4 basecolor;
uniform vec4 alphaCol;
uniform float scaleX;
uniform float scaleY;
uniform float erase;
uniform float time;
varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;
varying vec4 colour;
varying vec2 meshPos;

void main() {
#ifdef SKETCH_ALPHA
    vec4 surface = alphaCol;
#else
    vec4 surface = basecolor;
#endif
#ifdef SKETCH_TEXTURED
    surface *= texture2D(tex, uv);
#endif
#ifdef SKETCH_VERTEX_COLOUR
    surface *= colour;
#endif
    float light = 1.0;
    float ink = 0.0;
#ifdef SKETCH_LIT
    vec3 n = eyeNormal / max(length(eyeNormal), 0.00001);
    vec3 toEye = -eyePos / max(length(eyePos), 0.00001);
    float diffuse = 0.0;
    float shine = 0.0;
    for (int i = 0; i < numLights; ++i) {
        vec4 lp = gl_LightSource[i].position;
        vec3 l = lp.xyz - eyePos * lp.w;
        float dist = max(length(l), 0.00001);
        l /= dist;
        float att = 1.0;
        if (lp.w != 0.0) {
            att = 1.0 / max(gl_LightSource[i].constantAttenuation +
                            dist * (gl_LightSource[i].linearAttenuation + dist * gl_LightSource[i].quadraticAttenuation),
                            0.00001);
        }
        vec3 h = l + toEye;
        h /= max(length(h), 0.00001);
        diffuse += luminance(gl_LightSource[i].diffuse.rgb) * max(dot(n, l), 0.0) * att;
        shine += luminance(gl_LightSource[i].specular.rgb) * pow(max(dot(n, h), 0.0), 24.0) * att;
    }
    light = 0.35 + 0.65 * min(diffuse, 1.0) + shine;
#ifdef SKETCH_RIM
    ink = 1.0 - smoothstep(0.15, 0.3, abs(dot(n, toEye)));
#endif
#endif
#ifdef SKETCH_MESH_HATCH
    // Merged tile runs are stretched by their cell counts: undo that so the lines keep their
    // spacing (0, never set, counts as 1).
    vec2 p = meshPos * vec2(scaleX > 0.0 ? scaleX : 1.0, scaleY > 0.0 ? scaleY : 1.0) * 0.03;
#else
    vec2 p = pagePosition();
#endif
#ifdef SKETCH_KEEP_COLOUR
    // The colour wash shows the surface; the pen draws only the light.
    float tone = light;
#else
    // A dark surface is hatched, but the light sets most of the tone.
    float tone = light * mix(1.0, luminance(surface.rgb), 0.5);
#endif
    ink = max(ink, hatch(tone, p));
    float alpha = surface.a;
#ifdef SKETCH_PARTICLE
    alpha = smoothstep(0.08, 0.3, surface.a);
    ink = max(ink, alpha * (1.0 - smoothstep(0.3, 0.55, surface.a)));
#endif
#ifdef SKETCH_KEEP_COLOUR
    vec3 wash = mix(kPaper, surface.rgb, 0.8);
#else
    vec3 wash = mix(kPaper, surface.rgb, 0.3);
#endif
    vec3 col = mix(wash, kInk, ink);
#ifdef SKETCH_BACKGROUND
    col = mix(col, kPaper, 0.5);
#endif
#ifdef SKETCH_ERASE
    // The wiped edge wavers with time; values of erase below 0 show the whole picture.
    float edge = (1.0 - uv.x) * 0.9 + 0.1 * (0.5 + 0.5 * sin(uv.y * 23.0 + time * 3.0)) - (erase * 1.1 - 0.05);
    float edgeWidth = max(fwidth(edge), 0.0001);
    float shown = smoothstep(-edgeWidth, edgeWidth, edge);
    float edgeInk = 1.0 - smoothstep(0.006, 0.006 + edgeWidth, abs(edge));
    col = mix(mix(kPaper, col, shown), kInk, edgeInk);
    alpha = max(alpha * shown, edgeInk);
#endif
#ifdef SKETCH_DIRECT
    col *= 0.965 + 0.035 * grain();
#endif
    gl_FragColor = vec4(col, alpha);
}
