#pragma once

#include "CRect.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdvComboBox;
class CAdvComboDropWnd;
class CDC;
class CHintEdit;
class QComboBox;

constexpr int CB_ERR = -1;

// Notification codes a combo box sends its owner.
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_EDITUPDATE = 6;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int CBN_SELENDOK = 9;
constexpr int CBN_SELENDCANCEL = 10;

// Combo box messages that SendMessage answers.
constexpr unsigned CB_ADDSTRING = 0x143;
constexpr unsigned CB_GETCOUNT = 0x146;
constexpr unsigned CB_GETCURSEL = 0x147;
constexpr unsigned CB_GETLBTEXTLEN = 0x149;
constexpr unsigned CB_RESETCONTENT = 0x14B;
constexpr unsigned CB_SELECTSTRING = 0x14D;
constexpr unsigned CB_SETCURSEL = 0x14E;
constexpr unsigned CB_GETTOPINDEX = 0x15B;
constexpr unsigned CB_SETTOPINDEX = 0x15C;

namespace controls {

// The window that owns a combo box hears its notifications here, synchronously, as a standard
// combo box sends them in its commands.
class ComboOwner
{
public:
    virtual ~ComboOwner() = default;
    virtual void OnComboCommand(int /*controlId*/, int /*code*/, QWidget* /*combo*/) {}
};

} // namespace controls

// One entry of the box: its text and a user value.
struct AdvComboItem
{
    std::string text;
    std::uint32_t data = 0;
};

// A combo box that paints its own field and button and shows its entries in its own drop
// window: the drop-list kind (a painted field) or the drop-down kind (an edit part). Searching
// ignores case, sorting never does. Type-ahead in the drop-list kind, keys, wheel and mouse as
// a standard combo box has them. GUI thread; owns its items, edit part and open drop window.
class CAdvComboBox : public QWidget
{
public:
    static constexpr int kMaxHint = 49;

    CAdvComboBox();
    ~CAdvComboBox() override;

    bool Create(unsigned style, const CRect& rect, QWidget* parent, int id);
    bool CreateFromDlgItem(int id, QWidget* parent, unsigned style);

    int AddString(const std::string& text);
    int AddStringEx(const std::string& text, bool sort);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    // Empties the items and the field; keeps the selection index, so the item at that index
    // shows again once the list is filled again.
    void ResetContent();
    void SortItems();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const;
    int SetCurSel(int index);
    int SelectString(int start, const std::string& text);
    int FindString(int start, const std::string& text) const;
    int FindStringExact(int start, const std::string& text) const;
    // The item's text, or empty for a bad index.
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, std::uint32_t value);
    std::string GetWindowText() const;
    // Copies at most size - 1 characters and a terminator; returns the number copied.
    int GetWindowText(char* buffer, int size) const;
    void SetWindowText(const std::string& text);
    void SetButtonWidth(int pixels);
    void SetHintText(const std::string& text);

    // The standard combo box messages listed above; texts are passed as const char*.
    long SendMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    bool m_bAutoHideButton = false;

    // State for tests and owners.
    int GetDlgCtrlID() const { return m_id; }
    unsigned GetStyle() const { return m_style; }
    bool IsDropList() const { return (m_style & 3) == 3; }
    bool IsDropDown() const { return (m_style & 3) == 2; }
    bool GetDroppedState() const { return m_drop != nullptr; }
    CAdvComboDropWnd* DropWindow() const { return m_drop; }
    CHintEdit* EditPart() const { return m_edit; }
    const std::string& ShownText() const { return m_shown; }
    int SelectionIndex() const { return m_sel; }
    bool IsButtonShown() const { return m_buttonShown; }
    CRect ButtonRect() const;
    const std::vector<AdvComboItem>& Items() const { return m_items; }

    // Message handlers: choose the open list's entry, close the list, open or close it.
    void OnSelectItem(int position);
    void CloseList();
    void ToggleList();
    // Keys before they reach the focused part; true when consumed.
    bool OnKeyDown(int key, bool alt = false);
    bool OnChar(char c);
    void OnMouseWheel(int delta);
    void OnLButtonDown(CPoint point);
    void Paint(CDC& dc);

    // The type-ahead clock in milliseconds (a steady clock unless a test installs another).
    static void SetTypeAheadClock(std::function<std::int64_t()> msNow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Notify(int code);
    void OpenList();
    void LayoutEdit();
    void SetEditText(const std::string& text, bool focusAndSelect);
    std::string CurrentText() const;
    void SelectStep(int step);
    void OnEditChange();
    void OnEditFocus(bool in, QWidget* next);
    void ShowSelection(int index);

    std::vector<AdvComboItem> m_items;
    std::string m_shown;
    std::string m_windowText;
    int m_sel = -1;
    CHintEdit* m_edit = nullptr;
    int m_id = 0;
    unsigned m_style = 0;
    int m_buttonWidth = 20;
    bool m_buttonShown = true;
    CAdvComboDropWnd* m_drop = nullptr;
    bool m_focus = false;
    bool m_editFocusNotified = false;
    bool m_userChoice = false;
    bool m_pushText = true;
    bool m_created = false;
    int m_wheel = 0;
    std::string m_typed;
    std::string m_hint;
};

// Fills a standard combo box (kind 0) or an advanced one (kind 1) through one interface.
class CComboAdapter
{
public:
    CComboAdapter(QWidget* combo, int kind) : m_combo(combo), m_kind(kind) {}

    void ResetContent();
    int AddString(const std::string& text);
    int SelectString(int start, const std::string& text);
    // The first item equal to text ignoring case, or CB_ERR.
    int FindStringExact(int start, const std::string& text) const;
    int SetCurSel(int index);
    int GetWindowText(char* buffer, int size) const;
    // Shows text in the edit part (an editable standard box, or an advanced one); a
    // drop-down list without an edit shows no selection instead.
    void SetWindowText(const std::string& text);

private:
    QComboBox* Standard() const;
    CAdvComboBox* Advanced() const;

    QWidget* m_combo;
    int m_kind;
};
