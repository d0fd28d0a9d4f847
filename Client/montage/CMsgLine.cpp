#include "CMsgLine.h"

#include "CDC.h"
#include "CSystem.h"
#include "CTextPopupDlg.h"
#include "DlgItem.h"
#include "QtGdi.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

CMsgLine::CMsgLine()
{
    // Draw fills the whole line: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CMsgLine::~CMsgLine()
{
    delete m_popup.data();
}

int CMsgLine::Create(int id, QWidget* parent)
{
    if (!controls::ReplaceDlgItem(parent, id, this))
        return 0;
    show();
    return 1;
}

int CMsgLine::ShowMsg(const std::string& text)
{
    m_colour = kColours[0];
    m_text = text;
    update();
    // An empty message clears the line; it is nothing to remember or log.
    if (text.empty())
        return 1;
    m_history = (text + "\r\n" + m_history).substr(0, kMaxHistory);
    CSystem& system = GetSystem();
    if (system.GetSystemFlag() & CSystem::kFlagLogFile)
        system.WriteLog(0, LOG_MSG, "Msg:%s", text.c_str());
    return 1;
}

int CMsgLine::ShowMsgColor(const std::string& text, int kind)
{
    ShowMsg(text);
    if (kind >= 0 && kind < 4)
        m_colour = kColours[kind];
    update();
    return 1;
}

void CMsgLine::ReplaceMsg(const std::string& text)
{
    // The history opens with the message replaced: its line is rewritten in place (a quote
    // replaces the instrument's message on every update).
    const std::size_t length = m_text.size();
    if (length > 0 && m_history.compare(0, length, m_text) == 0 &&
        m_history.compare(length, 2, "\r\n") == 0)
    {
        m_history.replace(0, length, text);
        if (m_history.size() > static_cast<std::size_t>(kMaxHistory))
            m_history.resize(kMaxHistory);
    }
    if (text == m_text)
        return;
    if (m_textRepaintDue)
    {
        m_text = text;
        return update();
    }
    m_textRepaintDue = true;
    const std::string before = std::exchange(m_text, text);
    // A quote's newer message keeps its start and changes its figures: only the part of the
    // line from the first changed character is painted again, unless either text is cut.
    const CRect box = TextBox();
    const CDC::LineChange change = CDC().ChangedLineSpan(before, m_text);
    if (change.widest > box.Width())
        update();
    else if (change.from < change.to)
    {
        const int left = box.left + change.from;
        update(left, 0, std::min(box.left + change.to, width()) - left, height());
    }
}

void CMsgLine::Clear(bool withHistory)
{
    m_text.clear();
    if (withHistory)
        m_history.clear();
    update();
}

void CMsgLine::Draw(CDC& dc) const
{
    const CRect client(0, 0, width(), height());
    dc.FillRect(client, m_colour);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    CRect text = TextBox();
    dc.DrawText(m_text, &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    const int right = client.right;
    // A quote's repaint of the message's end often leaves the mark out.
    CRect clip;
    dc.GetClipBox(&clip);
    CRect shown;
    if (!m_history.empty() && shown.IntersectRect(clip, CRect(right - 12, 7, right + 1, 15)))
    {
        dc.SelectPen(CPen{PS_SOLID, 1, 0});
        dc.MoveTo(right - 11, 8);
        dc.LineTo(right - 6, 13);
        dc.LineTo(right - 1, 8);
        dc.LineTo(right - 11, 8);
    }
}

CRect CMsgLine::TextBox() const
{
    // The right end keeps room for the history mark.
    return CRect(2, 0, width() - 12, height());
}

void CMsgLine::OnLButtonDown()
{
    if (m_history.empty())
        return;
    if (m_popup.isNull())
        m_popup = new CTextPopupDlg(this);
    m_popup->SetText(m_history);
    m_popup->ShowBelow(this);
}

void CMsgLine::OnLButtonUp(QPoint global)
{
    if (!m_popup.isNull() && !m_popup->frameGeometry().contains(global))
        delete m_popup.data();
}

void CMsgLine::paintEvent(QPaintEvent* event)
{
    m_textRepaintDue = false;
    QPainter painter(this);
    CDC dc(&painter, platform::FromQRect(event->rect()));
    Draw(dc);
}

void CMsgLine::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
}

void CMsgLine::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->globalPosition().toPoint());
}
