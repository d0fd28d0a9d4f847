#pragma once
// The trade panel's one-line message display: the last message on a coloured background and
// the history of messages, newest first, which a press on the line shows in a popup below it.
// GUI thread; a child of its panel's form, owning its popup.

#include "COLORREF.h"
#include "CRect.h"
#include "CTextPopupDlg.h"

#include <QPointer>
#include <QWidget>

#include <string>

class CDC;

class CMsgLine : public QWidget
{
public:
    static constexpr int kMaxHistory = 2000;
    // Backgrounds by message kind: 0 normal, 1 light yellow, 2 yellow, 3 red.
    static constexpr COLORREF kColours[4] = {0x80FF80, 0x80FFFF, 0x00FFFF, 0x0000FF};

    CMsgLine();
    ~CMsgLine() override;

    // Takes the place and id of the dialog item of that id in parent; 0 without the item.
    int Create(int id, QWidget* parent);
    // Shows text on the normal colour and puts it at the head of the history; 1.
    int ShowMsg(const std::string& text);
    // ShowMsg, then the colour of kind (another kind keeps the normal one); 1.
    int ShowMsgColor(const std::string& text, int kind);
    // Shows text in place of the message on show, as its newer form: the head of the history
    // follows it and nothing is logged.
    void ReplaceMsg(const std::string& text);
    // Empties the text, and the history too when withHistory.
    void Clear(bool withHistory);

    const std::string& GetText() const { return m_text; }
    const std::string& GetHistory() const { return m_history; }
    COLORREF GetColour() const { return m_colour; }
    CTextPopupDlg* GetPopup() const { return m_popup; }

    void Draw(CDC& dc) const;
    void OnLButtonDown();
    // The button went up at a point in global coordinates: outside the popup, it goes.
    void OnLButtonUp(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the message is drawn.
    CRect TextBox() const;

    std::string m_text;
    // A replaced message asked for a repaint that has not come yet: further ones repaint
    // whole, rather than measuring each text of a burst.
    bool m_textRepaintDue = false;
    std::string m_history;
    QPointer<CTextPopupDlg> m_popup;
    COLORREF m_colour = kColours[0];
};
