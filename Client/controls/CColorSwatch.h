#pragma once

#include "COLORREF.h"

#include <QWidget>

class CDC;

// A static that shows one colour; a click lets the user pick another. GUI thread.
class CColorSwatch : public QWidget
{
public:
    CColorSwatch() = default;

    int CreateFromDlgItem(int id, QWidget* parent);
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_colour; }
    // Opens the colour picker; OK takes the chosen colour.
    void OnClicked();
    void Paint(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COLORREF m_colour = 0;
};

namespace controls {

// Runs the colour picker through the prompt service; true with the chosen colour on OK.
// preset: the colour shown first, or CLR_DEFAULT for none.
bool PickColor(QWidget* owner, COLORREF preset, COLORREF& chosen);

} // namespace controls
