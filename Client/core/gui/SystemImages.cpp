/*
 * Cuts resource strips into 16-pixel glyph lists and keeps them, with one font, in file-level
 * pointers shared by the callers. CreateSystemImageLists must run before GetSystemImageList or
 * DrawTickArrow has anything to give, while GetMessageFont makes its font on demand. After
 * FreeSystemImages, pointers and references handed out earlier are dead, and the create calls can
 * build anew.
 */
#include "SystemImages.h"

#include "CFont.h"
#include "CImageList.h"
#include "COLORREF.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include <memory>

namespace {

struct ImageListResource
{
    int bitmap;
    const char* path;
    COLORREF mask; // pixels of this colour are transparent
};

constexpr int kGlyphSize = 16;
// A COLORREF keeps red in its low byte, so 0xFEFFFF is red 255, green 255, blue 254.
constexpr ImageListResource kLists[] = {
    {191, ":/bitmaps/bitmap191.xpm", RGB(0, 0, 0)},
    {208, ":/bitmaps/bitmap208.xpm", 0xFEFFFF},
    {239, ":/bitmaps/bitmap239.xpm", 0xFEFFFF},
};

// Each slot belongs to the kLists entry of the same index; a list that failed to load stays null
// and is tried again by the next CreateSystemImageLists.
std::unique_ptr<CImageList> g_lists[std::size(kLists)];
std::unique_ptr<CFont> g_messageFont;

// Cuts a strip of 16-pixel glyphs into a list, the mask colour made transparent.
std::unique_ptr<CImageList> LoadList(const ImageListResource& resource)
{
    QImage strip(QString::fromLatin1(resource.path));
    if (strip.isNull() || strip.height() != kGlyphSize)
        return nullptr;
    auto list = std::make_unique<CImageList>();
    list->Create(kGlyphSize, kGlyphSize);
    const QColor mask(GetRValue(resource.mask), GetGValue(resource.mask), GetBValue(resource.mask));
    // Whole glyphs only: a strip 160 wide gives ten, and a remainder narrower than 16 is dropped.
    for (int x = 0; x + kGlyphSize <= strip.width(); x += kGlyphSize)
    {
        QPixmap glyph = QPixmap::fromImage(strip.copy(x, 0, kGlyphSize, kGlyphSize));
        glyph.setMask(glyph.createMaskFromColor(mask, Qt::MaskInColor));
        list->Add(glyph);
    }
    return list;
}

} // namespace

void CreateSystemImageLists()
{
    for (std::size_t i = 0; i < std::size(kLists); ++i)
    {
        if (!g_lists[i])
            g_lists[i] = LoadList(kLists[i]);
    }
}

CImageList* GetSystemImageList(int bitmap)
{
    for (std::size_t i = 0; i < std::size(kLists); ++i)
    {
        if (kLists[i].bitmap == bitmap)
            return g_lists[i].get();
    }
    return nullptr;
}

void DrawTickArrow(CDC& dc, CPoint at, int tick)
{
    // Ordered by tick direction, which counts from 1: tick 3 takes entry 2, the big up arrow.
    static constexpr int kImages[] = {kImgUpArrow, kImgDownArrow, kImgBigUpArrow, kImgBigDownArrow};
    const CImageList* glyphs = GetSystemImageList(191);
    if (glyphs != nullptr && tick >= 1 && tick <= 4)
        glyphs->Draw(&dc, kImages[tick - 1], at, ILD_NORMAL);
}

void CreateMessageFont()
{
    if (g_messageFont)
        return;
    g_messageFont = std::make_unique<CFont>();
    g_messageFont->CreateFontIndirect(CFont::MessageLogFont());
}

const CFont& GetMessageFont()
{
    CreateMessageFont();
    return *g_messageFont;
}

void FreeSystemImages()
{
    for (auto& list : g_lists)
        list.reset();
    g_messageFont.reset();
}
