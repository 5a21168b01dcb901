// The outline pass: the mesh pushed out along its normals and drawn with front faces culled, so
// only a rim shows around the silhouette. The width is set in eye space, in proportion to the
// distance, so the line keeps its width on the screen, and swells and thins along the mesh like a
// pen stroke. The ink takes the drawn material's colour through "alphaCol".
VERTEX
#version 110
void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 n = gl_NormalMatrix * gl_Normal;
    n /= max(length(n), 0.00001);
    float stroke = 0.7 + 0.3 * sin(dot(gl_Vertex.xyz, vec3(1.7, 2.3, 1.1)));
    eye.xyz += n * abs(eye.z) * 0.0022 * stroke;
    gl_Position = gl_ProjectionMatrix * eye;
}
PIXEL
#version 110
uniform vec4 alphaCol;

void main() {
    gl_FragColor = vec4(alphaCol.rgb * vec3(0.33, 0.19, 0.15), alphaCol.a);
}
