// Paper grain 0..1, fixed per pixel: a hash of the pixel's position made of a few multiplies and
// fractions (a sine per pixel is dear on a software renderer).
float grain() {
    vec3 p = fract(floor(gl_FragCoord.xyx) * 0.1031);
    p += dot(p, p.yzx + 33.33);
    return fract((p.x + p.y) * p.z);
}
