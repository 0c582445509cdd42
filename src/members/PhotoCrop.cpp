/*
 * Works out where a crop rectangle starts, what a press on it grabs and how a drag changes it, as
 * pure functions that keep no state. The grip and edges from hitTest tell whether a drag fits
 * moved or resized, and both return a new rectangle for the caller to keep. Right and bottom are
 * taken as x + width and y + height throughout, one more than QRect::right() and bottom() give.
 */
#include "members/PhotoCrop.h"

#include <algorithm>
#include <cstdlib>

namespace PhotoCrop {

namespace {

// The start of a segment of the given length put inside [0, limit).
int keptInside(int start, int length, int limit)
{
    // A start of 600 with length 128 and limit 640 would end at 728, so it becomes 512.
    if (start + length > limit)
        start = limit - length;
    // Done last, so a segment longer than the limit starts at 0 rather than at a negative place.
    return std::max(start, 0);
}

} // namespace

QRect initialRect(const QRect &visiblePart, const QSize &picture)
{
    const QRect visible = visiblePart.intersected(QRect(QPoint(0, 0), picture));
    const QRect area = visible.isEmpty() ? QRect(QPoint(0, 0), picture) : visible;
    const int w = std::min(kInitialSize.width(), picture.width());
    const int h = std::min(kInitialSize.height(), picture.height());
    const int x = area.x() + (area.width() - w) / 2;
    const int y = area.y() + (area.height() - h) / 2;
    return {keptInside(x, w, picture.width()), keptInside(y, h, picture.height()), w, h};
}

Hit hitTest(const QRect &rect, const QPoint &p, int tolerance)
{
    const int left = rect.x();
    const int right = rect.x() + rect.width();
    const int top = rect.y();
    const int bottom = rect.y() + rect.height();
    if (p.x() < left - tolerance || p.x() > right + tolerance || p.y() < top - tolerance
        || p.y() > bottom + tolerance)
        return {};
    Edges edges;
    // Left is tried before right, so it wins when a narrow rectangle has both within tolerance. A
    // horizontal and a vertical edge together make a corner.
    if (std::abs(p.x() - left) <= tolerance)
        edges |= Edge::Left;
    else if (std::abs(p.x() - right) <= tolerance)
        edges |= Edge::Right;
    if (std::abs(p.y() - top) <= tolerance)
        edges |= Edge::Top;
    else if (std::abs(p.y() - bottom) <= tolerance)
        edges |= Edge::Bottom;
    if (edges)
        return {Grip::Edge, edges};
    return {Grip::Body, {}};
}

QRect moved(const QRect &rect, const QPoint &delta, const QSize &picture)
{
    return {keptInside(rect.x() + delta.x(), rect.width(), picture.width()),
            keptInside(rect.y() + delta.y(), rect.height(), picture.height()), rect.width(), rect.height()};
}

QRect resized(const QRect &rect, Edges edges, const QPoint &to, const QSize &picture)
{
    int left = rect.x();
    int top = rect.y();
    int right = rect.x() + rect.width();
    int bottom = rect.y() + rect.height();
    if (edges & Edge::Left)
        left = std::clamp(to.x(), 0, right - 1);
    // The inner max keeps the upper limit from falling below left + 1, since std::clamp needs its
    // limits in order.
    if (edges & Edge::Right)
        right = std::clamp(to.x(), left + 1, std::max(picture.width(), left + 1));
    if (edges & Edge::Top)
        top = std::clamp(to.y(), 0, bottom - 1);
    if (edges & Edge::Bottom)
        bottom = std::clamp(to.y(), top + 1, std::max(picture.height(), top + 1));
    return {left, top, right - left, bottom - top};
}

double zoomed(double scale, int steps)
{
    for (; steps > 0; --steps)
        scale = std::min(scale * kZoomStep, kMaxScale);
    for (; steps < 0; ++steps)
        scale = std::max(scale / kZoomStep, kMinScale);
    return scale;
}

} // namespace PhotoCrop
