#pragma once

#include "COLORREF.h"
#include "CRect.h"
#include "CSize.h"
#include "ControlTimers.h"
#include "GifLayout.h"

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One frame of an animated GIF: its pixels (the frame's own rectangle only), where it goes on
// the picture, how long it stays and what happens to its area after it.
struct st_GifFrame
{
    QImage picture;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1; // hundredths of a second, -1 when the file gives none
    int disposal = 0;
};

// A static control that shows one picture (any format Qt reads) or animates a GIF frame by
// frame. The frames are decoded at load time and stepped by a timer on the GUI thread, so the
// drawing surface is only ever touched by the GUI thread. Owns its frames and surfaces.
class CPictureEx : public QWidget
{
public:
    static constexpr int kFrameTimer = 1;
    static constexpr int kDefaultDelayMs = 100;
    // Pictures larger than this (in pixels) are refused rather than allocated.
    static constexpr std::int64_t kMaxPixels = 32 * 1024 * 1024;

    CPictureEx();
    ~CPictureEx() override;

    int CreateFromDlgItem(int id, QWidget* parent);

    // Reads the whole file and loads it; false when it cannot be read or is no picture.
    bool Load(const std::string& path);
    // Loads a picture from memory the caller keeps.
    bool Load(const std::uint8_t* bytes, std::size_t size);
    // Shows what was loaded: starts the animation of an animated GIF, renders any other
    // picture once. False before a successful load.
    bool Draw();
    void Stop();
    void UnLoad();

    // One step of the animation (the frame timer's tick): the current frame's disposal, the
    // next frame (the first again after the last, on a cleared surface), its delay.
    void OnTimer(int id);

    bool IsGIF() const { return m_isGif; }
    bool IsPlaying() const { return m_running; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const st_GifFrame& GetFrame(int index) const { return m_frames[index]; }
    int GetCurrentFrame() const { return m_current; }
    CSize GetSize() const { return m_size; }
    COLORREF GetBkColor() const { return m_bkColour; }
    const QImage& Surface() const { return m_surface; }
    bool IsTimerRunning() const { return m_timers.IsRunning(kFrameTimer); }
    int TimerInterval() const { return m_timers.Interval(kFrameTimer); }

    // How long a frame stays: its delay when it is at least 5 hundredths, else 100 ms (also
    // for a frame that gives no delay).
    static int FrameDelayMs(int delay);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool LoadSingle(const std::uint8_t* bytes, std::size_t size);
    bool LoadFrames(const std::uint8_t* bytes, const controls::GifLayout& layout);
    bool PrepareSurface();
    void ShowFrame();
    void Dispose();
    void Fill(const CRect& rect, COLORREF colour);
    static bool Fits(std::int64_t width, std::int64_t height);

    CSize m_size;
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_current = 0;
    bool m_isGif = false;
    bool m_running = false;
    bool m_ready = false;
    QImage m_surface;
    QImage m_saved; // the area under a frame of disposal 3 while it shows
    CRect m_savedRect;
    QImage m_picture;
    std::vector<st_GifFrame> m_frames;
    controls::ControlTimers m_timers;
};
