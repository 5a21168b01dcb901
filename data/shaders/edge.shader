// The outline pass: the mesh pushed out along its normals and drawn with front faces culled, so
// only a rim shows around the silhouette. The width is set in eye space, in proportion to the
// distance, so the line keeps its width on the screen, and swells and thins along the mesh like a
// pen stroke. The ink takes the drawn material's colour ("basecolor", which the outline pass sets
// to the outlined material's), as the outline drawn without shaders does: a tinted or flashing
// figure keeps a line of its own tint. An outline ("outline" 1) is that ink. "edge" drawn as a
// unit's own material ("outline" 0: a figure drawn as a silhouette, a fan's back plate) is a
// surface its game object tints: it shows the material's colour as coloured pencil on the paper,
// with a contour in the same ink where the surface turns away from the eye. Such a surface is its
// mesh's far faces (the culling leaves no others), so a box's sides that face the eye (those toward
// the middle of the view) are missing from it, and its flat faces seen square on never turn away at
// the silhouette there. "edge" therefore has outlines of its own, and its surface is drawn inside
// the rim: drawn in along its normals by one and a half times the line's width and moved away from
// the middle of the view by a little more than the width, so the rim shows along every side.
VERTEX
#version 110
uniform float outline;
varying vec3 eyePos;
varying vec3 eyeNormal;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 n = gl_NormalMatrix * gl_Normal;
    n /= max(length(n), 0.00001);
    float stroke = 0.7 + 0.3 * sin(dot(gl_Vertex.xyz, vec3(1.7, 2.3, 1.1)));
    float width = abs(eye.z) * 0.0022 * stroke;
    if (outline > 0.5) {
        eye.xyz += n * width;
    } else {
        // Away from the middle of the view on each axis, easing to nothing near it: a box's side
        // faces the eye where the eye lies beyond it on that axis.
        vec2 away = clamp(eye.xy / (max(abs(eye.z), 0.001) * 0.05), -1.0, 1.0);
        eye.xyz -= n * width * 1.5;
        eye.xy += away * width * 1.2;
    }
    eyePos = eye.xyz;
    eyeNormal = n;
    gl_Position = gl_ProjectionMatrix * eye;
}
PIXEL
#version 110
uniform vec4 basecolor;
uniform float outline;
varying vec3 eyePos;
varying vec3 eyeNormal;

const vec3 kPaper = vec3(1.0, 1.0, 1.0);
// A white material's ink: the outline tint of the drawing without shaders, darkened to a pen line.
const vec3 kInk = vec3(0.84, 0.65, 0.62) * vec3(0.33, 0.19, 0.15);

void main() {
    vec3 ink = kInk * basecolor.rgb;
    vec3 n = eyeNormal / max(length(eyeNormal), 0.00001);
    vec3 toEye = -eyePos / max(length(eyePos), 0.00001);
    float contour = 1.0 - smoothstep(0.05, 0.12, abs(dot(n, toEye)));
    vec3 surface = mix(mix(kPaper, basecolor.rgb, 0.8), ink, contour);
    gl_FragColor = vec4(mix(surface, ink, outline), mix(basecolor.a, 1.0, outline));
}
