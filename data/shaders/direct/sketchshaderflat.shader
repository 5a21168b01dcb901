// Unlit and textured: hatched by the texture's own tone.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_TEXTURED
#define SKETCH_DIRECT
INCLUDE
sketchpixel
