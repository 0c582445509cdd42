// The crop rectangle of the capture screen: laying, grabbing, moving,
// resizing within the picture, and the zoom limits.

#include "members/PhotoCrop.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace PhotoCrop;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// QRect. The macros open Qt's namespace when Qt is built with one and are empty otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace {
const QSize kPicture{640, 480};
}

TEST(PhotoCrop, InitialRectangleIsCentredOnTheVisiblePart)
{
    // The 128x150 frame is placed around the centre of the visible part: 320 - 64 = 256 and 240 -
    // 75 = 165. A view from 500 to 900 is first cut at 640, which moves the centre to 570 and x to
    // 506.
    const struct
    {
        QRect visible;
        QSize picture;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 640, 480), kPicture, QRect(256, 165, 128, 150)},
        // Scrolled: the centre of what the operator sees.
        {QRect(400, 300, 200, 150), kPicture, QRect(436, 300, 128, 150)},
        // The view reaches beyond the picture: only the picture counts.
        {QRect(500, 0, 400, 480), kPicture, QRect(506, 165, 128, 150)},
        // A picture smaller than the rectangle.
        {QRect(0, 0, 100, 100), QSize(100, 100), QRect(0, 0, 100, 100)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(initialRect(c.visible, c.picture), c.expected);
}

TEST(PhotoCrop, MovingKeepsTheSizeAndStopsAtThePictureEdges)
{
    const QRect r(100, 100, 128, 150);
    // The furthest positions are 640 - 128 = 512 and 480 - 150 = 330. Each axis is limited by
    // itself, so a blocked x still lets y move.
    const struct
    {
        QPoint delta;
        QRect expected;
    } cases[] = {
        {QPoint(10, -20), QRect(110, 80, 128, 150)},
        {QPoint(-150, 0), QRect(0, 100, 128, 150)},       // left edge held, right follows
        {QPoint(1000, 0), QRect(512, 100, 128, 150)},     // right edge on the picture's
        {QPoint(0, -500), QRect(100, 0, 128, 150)},
        {QPoint(0, 400), QRect(100, 330, 128, 150)},
        {QPoint(-999, 999), QRect(0, 330, 128, 150)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moved(r, c.delta, kPicture), c.expected) << c.delta.x() << "," << c.delta.y();
}

TEST(PhotoCrop, ResizingHoldsOnlyTheDraggedEdge)
{
    const QRect r(100, 100, 128, 150); // right 228, bottom 250
    // Only the coordinate that belongs to the dragged edge counts: Left with y = 0 leaves the top
    // at 100. The opposite edge stays fixed, so x = 50 gives a width of 228 - 50 = 178. A drag
    // beyond that edge stops at one pixel, x = 227.
    const struct
    {
        Edges edges;
        QPoint to;
        QRect expected;
    } cases[] = {
        {Edge::Left, QPoint(50, 0), QRect(50, 100, 178, 150)},
        {Edge::Left, QPoint(-30, 0), QRect(0, 100, 228, 150)},
        {Edge::Right, QPoint(700, 0), QRect(100, 100, 540, 150)},
        {Edge::Top, QPoint(0, -5), QRect(100, 0, 128, 250)},
        {Edge::Bottom, QPoint(0, 900), QRect(100, 100, 128, 380)},
        {Edge::Left | Edge::Top, QPoint(90, 80), QRect(90, 80, 138, 170)},
        {Edge::Right | Edge::Bottom, QPoint(-10, -10), QRect(100, 100, 1, 1)}, // never passes the other edge
        {Edge::Left, QPoint(500, 0), QRect(227, 100, 1, 150)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resized(r, c.edges, c.to, kPicture), c.expected) << c.to.x() << "," << c.to.y();
}

TEST(PhotoCrop, APointGrabsAnEdgeTheBodyOrNothing)
{
    const QRect r(100, 100, 128, 150);
    const struct
    {
        QPoint at;
        Grip grip;
        Edges edges;
    } cases[] = {
        {QPoint(150, 150), Grip::Body, {}},
        {QPoint(50, 50), Grip::Outside, {}},
        {QPoint(300, 150), Grip::Outside, {}},
        {QPoint(98, 150), Grip::Edge, Edge::Left},
        {QPoint(231, 150), Grip::Edge, Edge::Right},
        {QPoint(150, 102), Grip::Edge, Edge::Top},
        {QPoint(150, 250), Grip::Edge, Edge::Bottom},
        {QPoint(228, 250), Grip::Edge, Edge::Right | Edge::Bottom},
        {QPoint(100, 100), Grip::Edge, Edge::Left | Edge::Top},
    };
    for (const auto &c : cases) {
        // With a tolerance of 4, an edge is grabbed from either side: 98 lies outside the left
        // edge, 102 inside the top one. Edges win over the body, and near a corner both are
        // reported.
        const Hit hit = hitTest(r, c.at, 4);
        EXPECT_EQ(hit.grip, c.grip) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.edges, c.edges) << c.at.x() << "," << c.at.y();
    }
}

TEST(PhotoCrop, ZoomStepsStayBetweenTheLimits)
{
    // One step multiplies or divides by 1.1, and the result is then held between 0.2 and 20: 19 x
    // 1.1 = 20.9 becomes 20.
    EXPECT_DOUBLE_EQ(zoomed(1.0, 1), 1.1);
    EXPECT_DOUBLE_EQ(zoomed(1.0, -1), 1.0 / 1.1);
    EXPECT_DOUBLE_EQ(zoomed(1.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(zoomed(19.0, 1), 20.0);
    EXPECT_DOUBLE_EQ(zoomed(1.0, 100), 20.0);
    EXPECT_DOUBLE_EQ(zoomed(0.21, -1), 0.2);
    EXPECT_DOUBLE_EQ(zoomed(1.0, -100), 0.2);
    // At the limit the excess steps are forgotten: a single step back gives 0.2 x 1.1 = 0.22.
    EXPECT_DOUBLE_EQ(zoomed(zoomed(1.0, -100), 1), 0.22);
}
