// As sketchshaderflat, faded toward the paper for the far background.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_TEXTURED
#define SKETCH_BACKGROUND
INCLUDE
sketchpixel
