/*
 * A line edit that draws a grey hint in its middle while it holds no text. It is set up either in
 * place of a dialog item or from a style and rectangle, and both ways end in ApplyStyle, which
 * maps window style bits to Qt settings. Each paint lets QLineEdit draw first and then puts the
 * hint on top.
 */
#include "CHintEdit.h"

#include "CDC.h"
#include "CFont.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "WindowStyles.h"

#include <QPainter>

int CHintEdit::CreateFromDlgItem(int id, QWidget* parent, unsigned style)
{
    if (!controls::ReplaceDlgItem(parent, id, this))
    {
        return 0;
    }
    ApplyStyle(style);
    setFont(parent->font());
    return 1;
}

int CHintEdit::Create(unsigned style, const CRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(platform::ToQRect(rect));
    controls::SetDlgCtrlID(this, id);
    if (parent != nullptr)
    {
        setFont(parent->font());
    }
    ApplyStyle(style);
    setVisible(style & WS_VISIBLE);
    return 1;
}

void CHintEdit::ApplyStyle(unsigned style)
{
    // Zero means no style was given, so the current frame, focus policy and echo mode stay.
    if (style == 0)
    {
        return;
    }
    setFrame(style & WS_BORDER);
    setFocusPolicy(style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    if (style & ES_PASSWORD)
    {
        setEchoMode(QLineEdit::Password);
    }
}

void CHintEdit::SetHintText(const std::string& text)
{
    m_hint = text.substr(0, kMaxHint);
    update();
}

void CHintEdit::PaintHint(CDC& dc) const
{
    if (!text().isEmpty() || m_hint.empty())
    {
        return;
    }
    CRect client(0, 0, width(), height());
    CFont font;
    font.CreateFontIndirect(platform::FromQFont(this->font()));
    const CFont* oldFont = dc.SelectFont(&font);
    dc.SetTextColor(RGB(200, 200, 200));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_hint, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    // The old font goes back before the local one selected above is destroyed.
    dc.SelectFont(oldFont);
}

void CHintEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    PaintHint(dc);
}

void CHintEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void CHintEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
}
