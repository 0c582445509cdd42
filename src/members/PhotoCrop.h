#pragma once

// The crop rectangle of the capture screen, in picture pixels. A rectangle
// (x, y, width, height) is inside a picture of size (W, H) when x >= 0,
// y >= 0, x + width <= W and y + height <= H.

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace PhotoCrop {

// The size laid onto a new picture.
inline constexpr QSize kInitialSize{128, 150};
// One wheel step multiplies or divides the view's scale by kZoomStep within these limits.
inline constexpr double kZoomStep = 1.1;
inline constexpr double kMaxScale = 20.0;
inline constexpr double kMinScale = 0.2;

// What a mouse press at a point grabs.
enum class Edge { None = 0x0, Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(Edges, Edge)

enum class Grip {
    Outside, // removes the selection
    Body,    // moves the rectangle
    Edge,    // resizes it by the edges given
};

struct Hit
{
    Grip grip = Grip::Outside;
    Edges edges;
};

// The rectangle of kInitialSize centred on the visible part of the picture,
// moved inside the picture; a picture smaller than that gets a smaller one.
QRect initialRect(const QRect &visiblePart, const QSize &picture);

// Which part of the rectangle a point grabs; within `tolerance` pixels of an
// edge (inside or outside) the edge, elsewhere inside the body.
Hit hitTest(const QRect &rect, const QPoint &point, int tolerance);

// The rectangle moved by delta. An edge that would leave the picture is put
// on the picture's edge and the opposite edge follows, so the size stays.
QRect moved(const QRect &rect, const QPoint &delta, const QSize &picture);

// The rectangle with the given edges dragged to the point. A dragged edge
// that would leave the picture stays on its edge; an edge never passes the
// opposite one (the rectangle keeps at least one pixel).
QRect resized(const QRect &rect, Edges edges, const QPoint &to, const QSize &picture);

// The view's scale after wheel steps (positive zooms in).
double zoomed(double scale, int steps);

} // namespace PhotoCrop

Q_DECLARE_OPERATORS_FOR_FLAGS(PhotoCrop::Edges)
