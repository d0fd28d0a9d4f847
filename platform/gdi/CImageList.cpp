/*
 * Keeps pixmaps in a vector, all brought to the one size set by Create, so that an image's index
 * is its position there and Draw can pass it to the DC unscaled.
 */
#include "CImageList.h"

#include "CDC.h"
#include "QtGdi.h"

#include <QBitmap>

bool CImageList::Create(int cx, int cy)
{
    // A refused size leaves the current images and size as they were; an accepted one drops them,
    // so indices restart at 0.
    if (cx <= 0 || cy <= 0)
    {
        return false;
    }
    m_size = {cx, cy};
    m_images.clear();
    return true;
}

int CImageList::Add(const QPixmap& image)
{
    // Scaling ignores the aspect ratio: a 32x16 image in a 16x16 list is squeezed to half its
    // width.
    m_images.push_back(
        image.size() == QSize(m_size.cx, m_size.cy) ? image : image.scaled(m_size.cx, m_size.cy));
    return GetImageCount() - 1;
}

int CImageList::Add(const QPixmap& image, COLORREF mask)
{
    // The mask goes on a copy, which leaves the caller's pixmap unchanged.
    QPixmap masked = image;
    masked.setMask(image.createMaskFromColor(platform::ToQColor(mask), Qt::MaskInColor));
    return Add(masked);
}

QPixmap CImageList::GetImage(int image) const
{
    return image >= 0 && image < GetImageCount() ? m_images[static_cast<std::size_t>(image)]
                                                 : QPixmap();
}

bool CImageList::GetImageInfo(int image, IMAGEINFO* info) const
{
    if (info == nullptr || image < 0 || image >= GetImageCount())
    {
        return false;
    }
    info->rcImage = CRect(0, 0, m_size.cx, m_size.cy);
    return true;
}

bool CImageList::Draw(CDC* dc, int image, CPoint at, unsigned /*style*/) const
{
    if (dc == nullptr || image < 0 || image >= GetImageCount())
    {
        return false;
    }
    dc->DrawPixmap(at, m_images[static_cast<std::size_t>(image)]);
    return true;
}
