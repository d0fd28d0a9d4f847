#pragma once

#include "CAdvComboBox.h"
#include "CRect.h"
#include "CSize.h"

#include <QListWidget>
#include <QWidget>

#include <vector>

class CAdvComboDropWnd;

// The entries of an open drop window: hot tracking under the pointer, a release chooses.
class CAdvComboListBox : public QListWidget
{
public:
    explicit CAdvComboListBox(CAdvComboDropWnd* drop);

    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int ItemHeight() const;
    // The entry under a point of the list's client area, or -1.
    int ItemFromPoint(CPoint point) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CAdvComboDropWnd* m_drop;
};

// The list of an open combo box: a frameless window under (or above) the box with the entries,
// placed to fit the screen and sized to the widest entry; a grip in its corner sizes it. While it
// is open, a press anywhere outside it closes the list, and so does the program losing the
// activation. GUI thread; owned by its box, which creates it at every opening and deletes it at
// every closing.
class CAdvComboDropWnd : public QWidget
{
public:
    CAdvComboDropWnd(CAdvComboBox* box, const std::vector<AdvComboItem>& items);
    ~CAdvComboDropWnd() override;

    // Places the window for a box at boxRect (screen coordinates) and shows it.
    void Open(const CRect& boxRect, const QFont& font);

    CAdvComboListBox* ListBox() const { return m_list; }
    // The square in the bottom-right corner whose drag sizes the window.
    QWidget* SizeGrip() const { return m_grip; }
    // Sizes the window so that its bottom-right corner follows a grip dragged to point
    // (window coordinates): the point plus the offsets taken at the press, at least a
    // scroll-bar width plus 1 each way.
    void StartSizing(QPoint point);
    void SizeTo(QPoint point);
    const std::vector<AdvComboItem>& Items() const { return m_items; }
    bool HasScrollBar() const { return m_scrollBar; }
    CAdvComboBox* Box() const { return m_box; }

    // Where the window goes: below the box when the whole list fits there, else above when it
    // fits or there is more room above, else below cut to the screen; as wide as the widest
    // entry plus a scroll bar, never narrower than the box less a scroll bar, kept on the
    // screen. scrollBar tells whether the entries need one.
    static CRect Place(const CRect& boxRect, int itemHeight, int count, int widest,
                       const CSize& screen, bool* scrollBar);

    // Tells the box to choose an entry and to close, after the current event.
    void PostChoose(int position);
    void PostClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Owns(QObject* object) const;
    // Places the list, its scroll bar and the grip in the client area.
    void Layout();

    CAdvComboBox* m_box;
    std::vector<AdvComboItem> m_items;
    CAdvComboListBox* m_list = nullptr;
    QWidget* m_grip = nullptr;
    // Client width less the pointer's x, client height less its y, at the grip's press.
    QPoint m_gripOffset;
    bool m_scrollBar = false;
    bool m_closing = false;
};
