/*
 * Draws glyphs onto a canvas and reads pixels back to check the transparent colour, and checks
 * that lists and font are made once and kept. The resources are shared by the whole program, so
 * each test frees them and leaves the next one a fresh start.
 */
#include "SystemImages.h"

#include "CDC.h"
#include "CFont.h"
#include "CImageList.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The glyph drawn over a blue background, as a window draws it.
QImage Drawn(CImageList& list, int image)
{
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(QColor(0, 0, 255));
    QPainter painter(&canvas);
    CDC dc(&painter, CRect(0, 0, 16, 16));
    EXPECT_TRUE(list.Draw(&dc, image, CPoint(0, 0), ILD_NORMAL));
    // Ends the painting before the image is handed back; otherwise the painter would still be
    // active on it at the return.
    painter.end();
    return canvas;
}

} // namespace

TEST(SystemImages, TheThreeListsAreMadeOnceWithTheirMaskColourTransparent)
{
    CreateSystemImageLists();
    CImageList* buttons = GetSystemImageList(191);
    ASSERT_NE(buttons, nullptr);
    // Ten whole glyphs mean a strip at least 160 pixels wide.
    EXPECT_EQ(buttons->GetImageCount(), 10);
    ASSERT_NE(GetSystemImageList(208), nullptr);
    EXPECT_EQ(GetSystemImageList(208)->GetImageCount(), 4);
    ASSERT_NE(GetSystemImageList(239), nullptr);
    EXPECT_EQ(GetSystemImageList(239)->GetImageCount(), 4);
    // 219 is not in the table of lists, so the lookup falls through to null.
    EXPECT_EQ(GetSystemImageList(219), nullptr);
    CreateSystemImageLists();
    // The same address shows that the second call kept the list; a replacement would leave earlier
    // pointers dangling.
    EXPECT_EQ(GetSystemImageList(191), buttons);

    IMAGEINFO info;
    ASSERT_TRUE(buttons->GetImageInfo(kImgUpArrow, &info));
    EXPECT_EQ(info.rcImage, CRect(0, 0, 16, 16));

    // Black around the arrows of 191 and near-white around the boxes of 239 let the
    // background through; the glyphs themselves cover it.
    QImage up = Drawn(*buttons, kImgUpArrow);
    EXPECT_EQ(up.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(up.pixelColor(8, 8), QColor(0, 0xA0, 0));
    QImage down = Drawn(*buttons, kImgBigDownArrow);
    EXPECT_EQ(down.pixelColor(8, 8), QColor(0xD0, 0, 0));
    QImage box = Drawn(*GetSystemImageList(239), kImgBoxEmpty);
    EXPECT_EQ(box.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(box.pixelColor(8, 8), QColor(0xF8, 0xF8, 0xF8));

    FreeSystemImages();
    // The slot is null again, while the local pointer buttons now refers to a deleted list and
    // must not be used.
    EXPECT_EQ(GetSystemImageList(191), nullptr);
}

TEST(SystemImages, TheMessageFontIsTheApplicationFont)
{
    CreateMessageFont();
    const CFont& font = GetMessageFont();
    EXPECT_TRUE(font.IsCreated());
    EXPECT_EQ(font.QtFont().family(), QApplication::font().family());
    CreateMessageFont();
    // Equal addresses show that the repeated create call returned early instead of making another
    // font.
    EXPECT_EQ(&GetMessageFont(), &font);
    FreeSystemImages();
}
