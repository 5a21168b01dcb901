// Rail pieces: as sketchshader, each vertex raised by "tilt" times its mesh-space x.
VERTEX
#version 110
#define SKETCH_TILT
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_RIM
#define SKETCH_TEXTURED
#define SKETCH_DIRECT
const int numLights=0;
INCLUDE
sketchpixel
