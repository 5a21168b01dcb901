// The level-select map: unlit and textured, wiped in from the left as "erase" falls from 1 to 0.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_TEXTURED
#define SKETCH_ERASE
#define SKETCH_DIRECT
INCLUDE
sketchpixel
