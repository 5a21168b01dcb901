#pragma once
// CameraViewport: an engine camera and the rectangle it was last drawn into, as fractions of the bound
// target. The game camera keeps one for the level picture, the menu stack one for the menus' 3D pass.

namespace Quorvan {
class Camera;
}

struct CameraViewport {
    Quorvan::Camera* camera = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};
