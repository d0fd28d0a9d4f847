#pragma once
// Paints the area behind the docked windows of the main frame: a solid colour, or a picture
// tiled from the top-left corner. Installed on the MDI area's viewport, whose painting it
// takes over. GUI thread; owns the picture.

#include "COLORREF.h"
#include "CRect.h"

#include <QObject>
#include <QPixmap>

#include <string>

class CDC;
class QWidget;

class CMdiBackground : public QObject
{
public:
    CMdiBackground();
    ~CMdiBackground() override;

    // Takes over painting of the client area (the MDI area's viewport).
    void SubclassWindow(QWidget* client);
    void Reset();
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return m_colour; }
    // Loads a picture file; 0 when it cannot be read as a picture (nothing changes).
    int LoadPicture(const char* file, int flags = 0);
    bool HasPicture() const { return !m_picture.isNull(); }
    const std::string& GetFileName() const { return m_fileName; }

    void Paint(CDC& dc, const CRect& client) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Repaint() const;

    QWidget* m_client = nullptr;
    QPixmap m_picture;
    std::string m_fileName;
    COLORREF m_colour;
    int m_mode = 0;
    int m_x = 0;
    int m_y = 0;
};
