#include "CDC.h"

#include "CFont.h"
#include "QtGdi.h"
#include "RecordingDC.h"
#include "SysColors.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white 40x30 image with a DC over it.
struct Canvas
{
    QImage image{40, 30, QImage::Format_RGB32};
    QPainter painter;
    std::unique_ptr<CDC> dc;

    Canvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc = std::make_unique<CDC>(&painter, CRect(0, 0, 40, 30));
    }
    COLORREF At(int x, int y)
    {
        painter.end();
        COLORREF c = platform::FromQColor(image.pixelColor(x, y));
        painter.begin(&image);
        return c;
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

TEST(Colours, ConvertToQtAndBackKeepingTheByteOrder)
{
    COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412u);
    QColor q = platform::ToQColor(c);
    EXPECT_EQ(q.red(), 0x12);
    EXPECT_EQ(q.blue(), 0x56);
    EXPECT_EQ(platform::FromQColor(q), c);
}

TEST(Colours, SystemTableIsClassicAndSettable)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
    SysColors::Set(COLOR_WINDOW, RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    SysColors::Reset();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(Fonts, NegativeHeightIsPixelsAndWeightKeepsItsScale)
{
    LOGFONT lf;
    lf.lfHeight = -17;
    lf.lfWeight = FW_EXTRABOLD;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    QFont font = platform::ToQFont(lf);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 17);
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    LOGFONT back = platform::FromQFont(font);
    EXPECT_EQ(back.lfHeight, -17);
    EXPECT_EQ(back.lfWeight, 800);
    EXPECT_STREQ(back.lfFaceName, "DejaVu Sans");
}

TEST(CDC, LineLeavesOutItsEndPixel)
{
    Canvas c;
    c.dc->SelectPen({PS_SOLID, 0, RGB(255, 0, 0)});
    c.dc->MoveTo(2, 5);
    c.dc->LineTo(10, 5);
    c.dc->MoveTo(20, 2);
    c.dc->LineTo(20, 8);
    EXPECT_EQ(c.At(2, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(9, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(10, 5), kWhite);
    EXPECT_EQ(c.At(20, 7), RGB(255, 0, 0));
    EXPECT_EQ(c.At(20, 8), kWhite);
}

TEST(CDC, StraightLinesLightTheSamePixelsAsQtsStroker)
{
    // Each way along a row and a column, one pixel long, and running out of the clip; the
    // expected image is drawn by Qt's stroker with the pen the DC would give it.
    const QLine lines[] = {{2, 5, 30, 5}, {30, 7, 2, 7},  {4, 1, 4, 25},  {6, 25, 6, 1},
                           {9, 9, 10, 9}, {11, 9, 11, 8}, {-5, 3, 50, 3}, {35, -4, 35, 40}};
    QImage expected(40, 30, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter qt(&expected);
    qt.setClipRect(1, 0, 36, 28);
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    qt.setPen(pen);
    Canvas c;
    c.painter.setClipRect(1, 0, 36, 28);
    c.dc->SelectPen({PS_SOLID, 0, RGB(255, 0, 0)});
    for (const QLine& line : lines)
    {
        qt.drawLine(line);
        c.dc->MoveTo(line.x1(), line.y1());
        c.dc->LineTo(line.x2(), line.y2());
    }
    qt.end();
    c.painter.end();
    EXPECT_TRUE(c.image == expected);
}

TEST(CDC, FillsAndFramesStayInsideTheRectangle)
{
    Canvas c;
    c.dc->FillRect(CRect(2, 2, 6, 6), RGB(0, 0, 255));
    c.dc->FrameRect(CRect(10, 10, 20, 20), RGB(0, 255, 0));
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(6, 5), kWhite);
    EXPECT_EQ(c.At(19, 19), RGB(0, 255, 0));
    EXPECT_EQ(c.At(15, 15), kWhite);
    EXPECT_EQ(c.At(20, 19), kWhite);
}

TEST(CDC, SunkenInnerEdgeIsDarkTopLeftAndLightBottomRight)
{
    Canvas c;
    CRect r(5, 5, 15, 15);
    c.dc->DrawEdge(&r, BDR_SUNKENINNER, BF_RECT);
    EXPECT_EQ(c.At(5, 10), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(10, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(14, 10), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(c.At(10, 14), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(r, CRect(5, 5, 15, 15)) << "without BF_ADJUST the rectangle stays";
}

TEST(CDC, RestoreReturnsToTheSavedState)
{
    CDC dc;
    CFont bold;
    LOGFONT lf = CFont::MessageLogFont();
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(lf);
    int level = dc.SaveDC();
    dc.SetTextColor(RGB(1, 1, 1));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(&bold);
    dc.SaveDC();
    dc.SetTextColor(RGB(2, 2, 2));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_NE(dc.GetCurrentFont(), &bold);
    EXPECT_FALSE(dc.RestoreDC(1)) << "nothing is saved any more";
}

TEST(CDC, SingleLineTextIsAlignedCentredAndElided)
{
    CDC dc;
    CSize extent = dc.GetTextExtent("Hello");
    ASSERT_GT(extent.cx, 0);
    CRect calc(3, 4, 3, 4);
    int height = dc.DrawText("Hello", &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc, CRect(3, 4, 3 + extent.cx, 4 + extent.cy));
    EXPECT_EQ(height, extent.cy);

    RecordingDC rec(CRect(0, 0, 200, 100));
    CRect narrow(0, 0, extent.cx / 2, 20);
    rec.DrawText("Hello world", &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ASSERT_EQ(rec.Of("text").size(), 1u);
    std::string drawn = rec.Of("text")[0].text;
    EXPECT_LT(drawn.size(), std::string("Hello world").size());
    EXPECT_NE(drawn.find("\xE2\x80\xA6"), std::string::npos) << drawn;
    rec.Clear();
    CRect r(0, 0, 50, 20);
    rec.DrawText("&File", &r, DT_SINGLELINE);
    ASSERT_NE(rec.FindText("File"), nullptr) << "a single & marks a mnemonic";
}

TEST(CDC, CentredTextLandsInTheMiddleOfItsRectangle)
{
    Canvas c;
    c.dc->SetBkMode(TRANSPARENT);
    CRect r(0, 0, 40, 30);
    c.dc->DrawText("I", &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The glyph lies around the centre, and nothing is drawn in the corners.
    int dark = 0;
    for (int x = 15; x < 25; ++x)
    {
        dark += c.At(x, 15) != kWhite ? 1 : 0;
    }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(c.At(1, 1), kWhite);
    EXPECT_EQ(c.At(38, 28), kWhite);
}

namespace {

// A white 160x30 image with line drawn in font by Qt at x on the baseline of a line at y 4.
QImage QtDrawn(const CFont& font, const QString& line, int x)
{
    QImage image(160, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font.QtFont());
    painter.setPen(Qt::black);
    painter.drawText(x, 4 + font.Metrics().ascent(), line);
    return image;
}

// A white 160x30 image with line drawn in font by a DC into r, transparent.
QImage DcDrawn(const CFont& font, const std::string& line, CRect r, unsigned format)
{
    QImage image(160, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter, CRect(0, 0, 160, 30));
    dc.SelectFont(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(line, &r, format);
    return image;
}

} // namespace

TEST(CDC, TextDrawnAgainFromItsKeptLayoutMatchesQtsOwnDrawing)
{
    // Kerning pairs, digits and punctuation, blanks at the ends (which the kept width counts),
    // a bold font and an underlined one (drawn without a kept layout); each line is drawn
    // twice, the second time from the layout its font kept.
    const char* lines[] = {"AVATAR To Wa", "12:34:56 10.75", "-0.05 [1,200]", " 1,200  "};
    for (int weight : {400, 700})
    {
        for (bool underline : {false, true})
        {
            LOGFONT lf = CFont::MessageLogFont();
            lf.lfWeight = weight;
            lf.lfUnderline = underline ? 1 : 0;
            CFont font;
            font.CreateFontIndirect(lf);
            for (const char* line : lines)
            {
                SCOPED_TRACE(std::string(line) + " weight " + std::to_string(weight) +
                             (underline ? " underlined" : ""));
                const QString text = QString::fromLatin1(line);
                const QImage expected =
                    QtDrawn(font, text, 150 - font.Metrics().horizontalAdvance(text));
                for (int pass = 0; pass < 2; ++pass)
                {
                    EXPECT_TRUE(DcDrawn(font, line, CRect(0, 4, 150, 30),
                                        DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX) == expected)
                        << "pass " << pass;
                }
            }
        }
    }
}

TEST(CDC, ElidedTextDrawnAgainFromItsKeptCutMatchesQtsOwnDrawing)
{
    // A line too long for its rectangle is cut with an ellipsis; the cut is kept with the
    // line's layout, so the second and third passes draw from what the first one kept, and a
    // narrower rectangle cuts the line again rather than reusing the cut of the wider one.
    CFont font;
    font.CreateFontIndirect(CFont::MessageLogFont());
    const QString line = QStringLiteral("ACC1001 AVATAR 12:34:56 10.75");
    for (int width : {90, 90, 60, 90})
    {
        SCOPED_TRACE("width " + std::to_string(width));
        const QString cut = font.Metrics().elidedText(line, Qt::ElideRight, width);
        ASSERT_NE(cut, line);
        EXPECT_TRUE(DcDrawn(font, line.toStdString(), CRect(2, 4, 2 + width, 30),
                            DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX) ==
                    QtDrawn(font, cut, 2));
    }
}

TEST(CDC, TextMeasuredAgainFromItsKeptWidthMatchesQtsOwnMeasure)
{
    // Each line is measured three times through one font object, then through a second object
    // of the same font; the first object is then made again in another size and measured
    // afresh. Kerning pairs, blanks at the ends, a line past the kept length, a character past
    // ASCII and an underlined font.
    const std::string lines[] = {
        "AVATAR To Wa", " 1,200  ", "Price", "x", "", std::string(45, 'W') + "AV", "Caf\xe9 12:34"};
    LOGFONT lf = CFont::MessageLogFont();
    CFont font;
    for (int height : {-11, -16})
    {
        for (bool underline : {false, true})
        {
            lf.lfHeight = height;
            lf.lfUnderline = underline ? 1 : 0;
            font.CreateFontIndirect(lf);
            CFont same;
            same.CreateFontIndirect(lf);
            const QFontMetrics qt(font.QtFont());
            for (const std::string& line : lines)
            {
                SCOPED_TRACE(line + " height " + std::to_string(height) +
                             (underline ? " underlined" : ""));
                const int expected = qt.horizontalAdvance(QString::fromLatin1(line));
                for (const CFont* measured : {&font, &font, &font, &same})
                {
                    CDC dc;
                    dc.SelectFont(measured);
                    EXPECT_EQ(dc.GetTextExtent(line).cx, expected);
                    EXPECT_EQ(dc.GetLineWidth(line), expected);
                    CRect r(10, 0, 11, 1);
                    dc.DrawText(line, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
                    EXPECT_EQ(r.Width(), expected);
                }
            }
        }
    }
}

TEST(RecordingDC, RecordsOperationsWithTheirColours)
{
    RecordingDC dc(CRect(0, 0, 100, 100));
    CRect clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(clip, CRect(0, 0, 100, 100));
    dc.FillRect(CRect(0, 0, 10, 10), RGB(1, 2, 3));
    dc.SelectPen({PS_SOLID, 0, RGB(4, 5, 6)});
    dc.MoveTo(0, 9);
    dc.LineTo(10, 9);
    dc.SetTextColor(RGB(7, 8, 9));
    CRect r(0, 0, 100, 20);
    dc.DrawText("abc", &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(dc.Dump().substr(0, 45), "fill 0,0,10,10 #030201\nline 0,9-10,9 #060504\n");
    const DcRecord* text = dc.FindText("abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->colour, RGB(7, 8, 9));
    EXPECT_EQ(text->rect, r);
}
