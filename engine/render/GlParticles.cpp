// Particle drawing: every live particle of a system as one camera-facing quad, turned about the
// view axis by its rotation, offset by its pivot, in its colour and alpha.
#include <GL/glew.h>

#include <cmath>

#include "engine/effects/ParticleSystem.h"
#include "engine/render/GlRenderer.h"

namespace Quorvan {

void GlRenderer::renderParticles(ParticleSystem* system, Vec3 right, Vec3 up, Vec3 axis) {
    // Particles need the programmable pipeline; without it they are not drawn at all.
    if (!shadersSupported || !system) return;
    drawingIntoBoundTarget();
    setMaterial(system->material);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    for (int i = 0; i < system->particleCount; ++i) {
        const Particle& p = system->particles[i];
        if (!p.alive) continue;
        glColor4f(p.r, p.g, p.b, p.alpha);
        const float half = p.rotation / 2;
        const float s = std::sin(half);
        const Quat q{std::cos(half), axis.x * s, axis.y * s, axis.z * s};
        Vec3 h, v;
        quatRotateVec3(h, q, right * (p.sizeX / 2));
        quatRotateVec3(v, q, -up * (p.sizeY / 2));
        const Vec3 c = p.position + h * p.pivot.x + v * p.pivot.y;
        // Texture row 0 at the particle's top edge (along up).
        const Vec3 corners[4] = {c - h - v, c + h - v, c + h + v, c - h + v};
        const float coords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(coords[k][0], coords[k][1]);
            glVertex3f(corners[k].x, corners[k].y, corners[k].z);
        }
    }
    glEnd();
}

}  // namespace Quorvan
