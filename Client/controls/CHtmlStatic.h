#pragma once

#include "COLORREF.h"
#include "CRect.h"
#include "HtmlRenderer.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

// A static text that draws its text as a small HTML subset (see HtmlRenderer). The text is
// laid out once per SetHtmlText into a kept picture that later paints copy; links show the
// hand cursor and open through the safe link opener when clicked ("APP:" targets name
// application commands and never leave the program). GUI thread; owns its picture.
class CHtmlStatic : public QWidget
{
public:
    CHtmlStatic();

    // Takes the place of the static dialog item with that id (and its text, when it has one).
    bool SubclassDlgItem(int id, QWidget* parent);
    void SetHtmlText(const std::string& text);
    const std::string& GetWindowText() const { return m_text; }
    // With the transparent extended style the text is drawn over what lies behind the control.
    void SetTransparent(bool transparent) { m_transparent = transparent; }

    // Lays the text out into the picture when it changed since the last pass.
    void Layout();
    const std::vector<controls::HtmlLink>& Links() const { return m_links; }
    bool IsOverLink() const { return m_overLink; }
    // The target of the first link at a client point, or null.
    const std::string* LinkAt(CPoint point) const;
    // Opens the link at a client point; false when there is none or it did not open.
    bool ActivateLink(CPoint point);
    void OnMouseMove(CPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_text;
    QImage m_picture;
    bool m_layoutNeeded = true;
    bool m_transparent = false;
    bool m_overLink = false;
    COLORREF m_back;
    COLORREF m_textColour;
    std::vector<controls::HtmlLink> m_links;
};
