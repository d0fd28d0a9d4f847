/*
 * Checks Polygon by the pixels it leaves in an image and by the record it leaves in a RecordingDC.
 */
#include "CDC.h"
#include "QtGdi.h"
#include "RecordingDC.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(DcPolygon, FillsInsideWithTheBrushAndOutlinesWithThePen)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The scope ends the painting before the pixels are read.
        QPainter painter(&image);
        CDC dc(&painter, CRect(0, 0, 20, 20));
        dc.SelectPen(CPen{PS_SOLID, 1, RGB(0, 0, 255)});
        dc.Polygon({{2, 2}, {17, 2}, {17, 17}, {2, 17}}, RGB(255, 0, 0));
    }
    EXPECT_EQ(platform::FromQColor(image.pixelColor(9, 9)), RGB(255, 0, 0));
    EXPECT_EQ(platform::FromQColor(image.pixelColor(2, 9)), RGB(0, 0, 255));
    EXPECT_EQ(platform::FromQColor(image.pixelColor(0, 0)), RGB(255, 255, 255));

    RecordingDC rec(CRect(0, 0, 20, 20));
    rec.SelectPen(CPen::Null());
    rec.Polygon({{5, 1}, {9, 8}, {1, 8}}, RGB(1, 2, 3));
    // The record holds the points' bounding box and the colour with blue first, so RGB(1, 2, 3)
    // prints as 030201.
    EXPECT_EQ(rec.Dump(), "polygon 1,1,9,8 #030201\n");
}
