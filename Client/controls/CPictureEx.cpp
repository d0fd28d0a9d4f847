/*
 * Decodes a picture from a file or memory and paints it from one off-screen surface, stepping
 * through the frames when it is an animated GIF. Loading clears the old picture, decodes into
 * m_picture or m_frames, then prepares the surface, which is what makes Draw possible. Draw
 * renders a still picture once, or shows the current frame and starts the timer; each tick then
 * undoes the current frame as its disposal asks, draws the next and sets the timer again. Painting
 * just copies the surface to the widget.
 */
#include "CPictureEx.h"

#include "DlgItem.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

QImage Decode(const std::uint8_t* data, std::size_t size)
{
    // fromRawData does not copy, so the caller's bytes must stay valid during this call; the image
    // is fully read before it returns.
    QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace

CPictureEx::CPictureEx() : m_timers([this](int id) { OnTimer(id); }) {}

CPictureEx::~CPictureEx()
{
    UnLoad();
}

int CPictureEx::CreateFromDlgItem(int id, QWidget* parent)
{
    return controls::ReplaceDlgItem(parent, id, this) ? 1 : 0;
}

bool CPictureEx::Load(const std::string& path)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        return false;
    }
    return Load(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size()));
}

bool CPictureEx::Load(const std::uint8_t* bytes, std::size_t size)
{
    // The old picture goes first, so after a failed load the control is empty rather than still
    // showing it.
    UnLoad();
    if (bytes == nullptr || size == 0)
    {
        return false;
    }
    controls::GifLayout layout;
    // Data that does not walk as a GIF gets a second chance as any other format the image reader
    // knows.
    if (!layout.Walk(bytes, size))
    {
        if (!LoadSingle(bytes, size))
        {
            return false;
        }
        return PrepareSurface();
    }
    m_isGif = true;
    // A GIF with a single frame is kept as a still picture in m_picture and leaves m_frames empty,
    // so Draw starts no timer for it.
    bool loaded = layout.frames.size() == 1 ? LoadSingle(bytes, size) : LoadFrames(bytes, layout);
    if (!loaded)
    {
        UnLoad();
        return false;
    }
    // For a GIF the size in the file's layout replaces the one LoadSingle took from the decoded
    // image; Draw scales the still picture to it.
    m_size = CSize(layout.width, layout.height);
    return PrepareSurface();
}

bool CPictureEx::LoadSingle(const std::uint8_t* bytes, std::size_t size)
{
    m_picture = Decode(bytes, size);
    if (m_picture.isNull())
    {
        return false;
    }
    m_size = CSize(m_picture.width(), m_picture.height());
    return true;
}

bool CPictureEx::LoadFrames(const std::uint8_t* bytes, const controls::GifLayout& layout)
{
    if (!Fits(layout.width, layout.height))
    {
        return false;
    }
    // Frames are kept clipped to the picture, all of them together within a few pictures'
    // worth of pixels, and the decoding (a picture-sized canvas per frame) within a bounded
    // amount of work, so a file of many or huge frames cannot exhaust memory or time.
    const QRect screen(0, 0, layout.width, layout.height);
    // The cast comes before the multiplication so that the product is computed in 64 bits.
    const std::int64_t canvas = static_cast<std::int64_t>(layout.width) * layout.height;
    std::int64_t kept = 4 * kMaxPixels;
    std::int64_t work = 64 * kMaxPixels;
    for (const controls::GifFrameBlock& block : layout.frames)
    {
        QRect area = QRect(block.left, block.top, block.width, block.height) & screen;
        if (area.isEmpty())
        {
            continue;
        }
        // Both budgets are charged before decoding, so a frame that then fails to decode has still
        // used its share. With full-size frames of 1000 x 1000, 134 fit into the 134,217,728
        // pixels of kept; the next one ends the loop, and the frames decoded so far still play.
        kept -= static_cast<std::int64_t>(area.width()) * area.height();
        work -= canvas;
        if (kept < 0 || work < 0)
        {
            break;
        }
        std::vector<std::uint8_t> file = layout.FrameFile(bytes, block);
        QImage image = Decode(file.data(), file.size());
        if (image.isNull())
        {
            continue;
        }
        // The reader gives the frame on a picture-sized canvas; keep the frame's own area.
        QImage pixels = image.size() == area.size() ? image : image.copy(area);
        st_GifFrame frame;
        frame.picture = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        frame.width = area.width();
        frame.height = area.height();
        frame.left = area.left();
        frame.top = area.top();
        frame.delay = block.delay;
        frame.disposal = block.disposal;
        m_frames.push_back(std::move(frame));
    }
    return !m_frames.empty();
}

bool CPictureEx::PrepareSurface()
{
    // This catches still pictures, whose size is known only after decoding; LoadFrames has made
    // the same check before decoding its frames.
    if (!Fits(m_size.cx, m_size.cy))
    {
        UnLoad();
        return false;
    }
    resize(m_size.cx, m_size.cy);
    m_surface = QImage(m_size.cx, m_size.cy, QImage::Format_RGB32);
    if (m_surface.isNull())
    {
        UnLoad();
        return false;
    }
    // m_bkColour is the colour that later clears frame areas and restarts the loop; the first fill
    // on the next line uses the menu colour instead.
    m_bkColour = GetSysColor(COLOR_BTNFACE);
    m_surface.fill(platform::ToQColor(GetSysColor(COLOR_MENU)));
    m_ready = true;
    return true;
}

bool CPictureEx::Fits(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

bool CPictureEx::Draw()
{
    if (!m_ready)
    {
        return false;
    }
    if (m_frames.size() > 1)
    {
        Stop();
        m_running = true;
        // Drawing again in the middle of an animation first undoes the current frame, because
        // ShowFrame is about to draw that same frame once more.
        Dispose();
        ShowFrame();
        m_timers.Set(kFrameTimer, FrameDelayMs(m_frames[m_current].delay));
        return true;
    }
    {
        QPainter painter(&m_surface);
        painter.drawImage(QRect(0, 0, m_size.cx, m_size.cy), m_picture);
    }
    update();
    return true;
}

void CPictureEx::OnTimer(int id)
{
    // A tick that arrives after Stop or UnLoad must not touch the frames.
    if (id != kFrameTimer || !m_running || m_frames.empty())
    {
        return;
    }
    // Dispose reads m_frames[m_current], so it has to run before the index moves on.
    Dispose();
    if (++m_current >= GetFrameCount())
    {
        m_current = 0;
        Fill(CRect(0, 0, m_size.cx, m_size.cy), m_bkColour);
    }
    ShowFrame();
    // The timer is set anew for every frame, since each has its own delay.
    m_timers.Set(kFrameTimer, FrameDelayMs(m_frames[m_current].delay));
}

int CPictureEx::FrameDelayMs(int delay)
{
    // A delay of 5 gives 50 ms, while 4, 0 and -1 all give 100 ms.
    return delay >= 5 ? delay * 10 : kDefaultDelayMs;
}

void CPictureEx::ShowFrame()
{
    const st_GifFrame& frame = m_frames[m_current];
    QRect area(frame.left, frame.top, frame.width, frame.height);
    // Disposal 3 puts back what was there before the frame, so the area has to be copied before
    // the frame is drawn over it.
    if (frame.disposal == 3)
    {
        m_saved = m_surface.copy(area);
        m_savedRect = platform::FromQRect(area);
    }
    {
        QPainter painter(&m_surface);
        painter.drawImage(area.topLeft(), frame.picture);
    }
    update();
}

void CPictureEx::Dispose()
{
    if (m_frames.empty())
    {
        return;
    }
    const st_GifFrame& frame = m_frames[m_current];
    if (frame.disposal == 2)
    {
        Fill(CRect(frame.left, frame.top, frame.left + frame.width, frame.top + frame.height),
             m_bkColour);
    }
    else if (frame.disposal == 3 && !m_saved.isNull())
    {
        QPainter painter(&m_surface);
        // Source mode overwrites the area with the saved pixels instead of blending them with the
        // frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_savedRect.left, m_savedRect.top, m_saved);
        // Dropping the copy keeps it from being put back a second time.
        m_saved = QImage();
    }
}

void CPictureEx::Fill(const CRect& rect, COLORREF colour)
{
    QPainter painter(&m_surface);
    painter.fillRect(platform::ToQRect(rect), platform::ToQColor(colour));
}

void CPictureEx::Stop()
{
    m_running = false;
    m_timers.Kill(kFrameTimer);
}

void CPictureEx::UnLoad()
{
    // The timer stops before the frames go, so no tick can find m_current pointing into an empty
    // list.
    Stop();
    m_picture = QImage();
    m_frames.clear();
    m_surface = QImage();
    m_saved = QImage();
    m_savedRect = CRect();
    m_size = CSize();
    m_isGif = false;
    m_ready = false;
    m_current = 0;
    m_bkColour = RGB(255, 255, 255);
}

void CPictureEx::paintEvent(QPaintEvent* /*event*/)
{
    if (m_surface.isNull())
    {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}
