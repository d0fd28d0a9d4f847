#pragma once

#include "COLORREF.h"
#include "CRect.h"

#include <QPixmap>

#include <vector>

class CDC;

constexpr unsigned ILD_NORMAL = 0;

struct IMAGEINFO
{
    CRect rcImage;
};

// A list of equally sized images addressed by index, drawn into a DC. GUI thread.
class CImageList
{
public:
    bool Create(int cx, int cy);
    // Adds an image, scaled to the list's size; returns its index.
    int Add(const QPixmap& image);
    // Adds an image whose pixels of the mask colour are transparent.
    int Add(const QPixmap& image, COLORREF mask);
    // The image as added (scaled), or a null pixmap.
    QPixmap GetImage(int image) const;
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The image's bounding box in the list's bitmap (right and bottom excluded).
    bool GetImageInfo(int image, IMAGEINFO* info) const;
    bool Draw(CDC* dc, int image, CPoint at, unsigned style) const;

private:
    CSize m_size;
    std::vector<QPixmap> m_images;
};
