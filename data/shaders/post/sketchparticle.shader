// Particles: the sprite's shape in the paper wash, an inked rim, hatching where dark.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_TEXTURED
#define SKETCH_VERTEX_COLOUR
#define SKETCH_PARTICLE
INCLUDE
sketchpixel
