#pragma once
// Where the mail frames open and where they are remembered: a frame takes the placement
// stored under its configuration id ("WNDPOS") when it opens and writes it back when it
// closes. GUI thread; plain functions over the frame.

class QMdiSubWindow;
class QRect;

class MailFramePlacement
{
public:
    // Moves and sizes frame to the stored placement when one is stored and usable; a frame
    // with none, or one that leaves the visible area or hides the form, is placed as a new
    // window is.
    static void Apply(QMdiSubWindow* frame, const char* id);
    // Stores a frame's placement in its MDI area (rect) when it has a width.
    static void Save(const QRect& rect, const char* id);
};
