#pragma once
// The geometry of a view that looks straight down -z onto the plane z = 0, as the level's camera and
// the menus' camera do: the field of view both take at a window's aspect, how much of the plane a
// view shows from a distance, and from how far it shows a width or a height. The game camera
// answers these for its own view; the menu stack, which stands below it, reads them here.

// Half a view's width and height on the plane.
struct HalfView {
    float width = 0.0f;
    float height = 0.0f;
};

// The vertical field of view in degrees at a window's width / height: 30 at 16:9, 35 at 4:3, so the
// height shown grows as the window narrows while its width shrinks less.
float fieldOfViewFor(float aspect);

// Half the view per unit of distance: the tangents of half its angles (fovY in degrees).
HalfView halfViewPerDistance(float fovY, float aspect);
// Half the view of the plane from that distance.
HalfView halfViewAt(float fovY, float aspect, float distance);
// The distance from which the view is that wide, and that high.
float distanceShowingWidth(float fovY, float aspect, float width);
float distanceShowingHeight(float fovY, float height);
