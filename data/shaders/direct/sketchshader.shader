// The general sketch: lit and textured, hatched by its tone, with contour ink.
VERTEX
#version 110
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
