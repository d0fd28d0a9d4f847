/*
 * Paints and drives a combo box over its own item list, with an edit part for the drop-down style
 * and a separate window, m_drop, that exists only while the list is open. Mouse, wheel, keys and
 * typing change the selection through ShowSelection or OnSelectItem, and the owner hears of it
 * through Notify. Create has to run before a drop-down has its edit part. Text is held as Latin-1
 * bytes and converted where it meets Qt. The adapter at the end offers the same calls over either
 * this box or a QComboBox.
 */
#include "CAdvComboBox.h"

#include "CAdvComboDropWnd.h"
#include "CDC.h"
#include "CFont.h"
#include "CHintEdit.h"
#include "ControlOwner.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "SysColors.h"
#include "TextScan.h"
#include "UpperCaseValidator.h"
#include "WindowStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <limits>

namespace {

using controls::EqualNoCase;
using controls::StartsNoCase;

// Characters outside Latin-1 do not survive this, so text read back from the edit part can differ
// from what it shows.
std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

QString FromLatin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A steady clock, so that setting the system time cannot stretch or cut the type-ahead pause.
std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Type-ahead state shared by every box of the program, as a user types into one box at a time.
struct TypeAhead
{
    std::function<std::int64_t()> clock = SteadyMs;
    // Half the minimum is long enough ago for the first key to start a new search, yet leaves room
    // for OnChar to subtract it without overflow.
    std::int64_t lastSecond = std::numeric_limits<std::int64_t>::min() / 2;
    char lastChar = 0;
    // Negative after a failed search, which keeps the same-letter step in OnChar from running.
    int lastFound = -1;
};

TypeAhead& Shared()
{
    static TypeAhead state;
    return state;
}

} // namespace

CAdvComboBox::CAdvComboBox()
{
    setFocusPolicy(Qt::StrongFocus);
}

// Deletes an open list directly: CloseList would also notify the owner and activate the window
// while the box is being destroyed.
CAdvComboBox::~CAdvComboBox()
{
    delete m_drop;
    m_drop = nullptr;
}

// Replacing the whole state makes the next key start a new search in whichever box it reaches. The
// clock must count milliseconds, as OnChar divides by 1000; an empty function brings back the
// steady clock.
void CAdvComboBox::SetTypeAheadClock(std::function<std::int64_t()> msNow)
{
    Shared() = TypeAhead();
    if (msNow)
    {
        Shared().clock = std::move(msNow);
    }
}

bool CAdvComboBox::Create(unsigned style, const CRect& rect, QWidget* parent, int id)
{
    m_id = id;
    m_style = style;
    setParent(parent);
    setGeometry(platform::ToQRect(rect));
    controls::SetDlgCtrlID(this, id);
    // The edit part is made once, on the first Create of a drop-down, and takes over the text and
    // hint set before it existed.
    if (IsDropDown() && !m_created)
    {
        delete m_edit;
        m_edit = new CHintEdit;
        m_edit->setParent(this);
        m_edit->setFrame(false);
        controls::SetDlgCtrlID(m_edit, id);
        if (style & CBS_UPPERCASE)
        {
            m_edit->setValidator(new controls::UpperCaseValidator(m_edit));
        }
        m_edit->setText(FromLatin1(m_shown));
        m_edit->SetHintText(m_hint);
        m_edit->installEventFilter(this);
        // textEdited fires for the user's changes but not for setText, so the many setText calls
        // in this class do not come back through OnEditChange.
        QObject::connect(m_edit, &QLineEdit::textEdited, this, [this] { OnEditChange(); });
        LayoutEdit();
        m_edit->show();
    }
    m_created = true;
    show();
    return true;
}

bool CAdvComboBox::CreateFromDlgItem(int id, QWidget* parent, unsigned style)
{
    QWidget* item = controls::GetDlgItem(parent, id);
    if (item == nullptr)
    {
        return false;
    }
    // Measured while the item still stands in the dialog, before this box replaces it.
    CRect rect = controls::ItemRect(item);
    if (!controls::ReplaceDlgItem(parent, id, this))
    {
        return false;
    }
    return Create(style, rect, parent, id);
}

void CAdvComboBox::LayoutEdit()
{
    if (m_edit == nullptr)
    {
        return;
    }
    // Laid out from the client size at creation and when the button shows or hides; resizing
    // the box leaves the edit part where it is.
    int button = m_buttonShown ? m_buttonWidth : 2;
    // A 100 by 22 box with a 16-pixel button gives (0, 0, 84, 22), deflated to (2, 2, 82, 20), and
    // then the top moves to 4. The right edge, 82, meets the left edge of ButtonRect.
    CRect rect(0, 0, width() - button, height());
    rect.DeflateRect(2, 2);
    rect.top += 2;
    m_edit->setGeometry(platform::ToQRect(rect));
}

// The owner's handler runs before this returns and may call back into the box, so callers set
// their state first. Without a ComboOwner the code is dropped.
void CAdvComboBox::Notify(int code)
{
    if (auto* owner = controls::OwnerOf<controls::ComboOwner>(this))
    {
        owner->OnComboCommand(m_id, code, this);
    }
}

int CAdvComboBox::AddString(const std::string& text)
{
    return AddStringEx(text, true);
}

int CAdvComboBox::AddStringEx(const std::string& text, bool sort)
{
    std::string added = text;
    if (m_style & CBS_UPPERCASE)
    {
        for (char& c : added)
        {
            // The cast to unsigned char matters: toupper is undefined for the negative values that
            // Latin-1 letters above 0x7F take where char is signed.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    m_items.push_back({added, 0});
    // An auto-hide box gets its button with its first item, and the edit part must then shrink to
    // make room.
    if (m_bAutoHideButton && !m_buttonShown)
    {
        m_buttonShown = true;
        LayoutEdit();
        update();
    }
    if (sort && (m_style & CBS_SORT))
    {
        SortItems();
        // The first item that begins with the text, which after sorting need not be the new one.
        return FindString(-1, added);
    }
    return GetCount() - 1;
}

// Puts the text just where asked, with neither the upper-casing nor the sorting of AddStringEx. An
// index outside the list, such as -1, appends.
int CAdvComboBox::InsertString(int index, const std::string& text)
{
    if (index < 0 || index >= GetCount())
    {
        m_items.push_back({text, 0});
        return GetCount() - 1;
    }
    m_items.insert(m_items.begin() + index, AdvComboItem{text, 0});
    // The selection follows its item: with item 2 selected, inserting at 2 or before makes it 3.
    // No selection, -1, stays as it is.
    if (m_sel >= index)
    {
        ++m_sel;
    }
    return index;
}

// Returns how many items are left, or CB_ERR for an index outside the list.
int CAdvComboBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return CB_ERR;
    }
    m_items.erase(m_items.begin() + index);
    return GetCount();
}

void CAdvComboBox::ResetContent()
{
    m_items.clear();
    m_shown.clear();
    if (m_bAutoHideButton && m_buttonShown)
    {
        m_buttonShown = false;
        LayoutEdit();
    }
    update();
}

void CAdvComboBox::SortItems()
{
    if (m_style & CBS_SORT)
    {
        // Compares bytes, so capitals come before small letters and "Zoo" sorts ahead of "apple".
        // Being stable, it keeps equal texts in the order they were added, each with its data.
        std::stable_sort(
            m_items.begin(), m_items.end(),
            [](const AdvComboItem& a, const AdvComboItem& b) { return a.text < b.text; });
    }
}

std::string CAdvComboBox::CurrentText() const
{
    return IsDropDown() && m_edit != nullptr ? Latin1(m_edit->text()) : m_shown;
}

// Worked out from the text, not from m_sel: typing an entry's whole text into the edit part counts
// as selecting it, in any case of letters. Of duplicate entries the first is reported.
int CAdvComboBox::GetCurSel() const
{
    return FindStringExact(-1, CurrentText());
}

int CAdvComboBox::SetCurSel(int index)
{
    // As a standard combo box: the edit part of a drop-down shows the chosen entry.
    if (index == -1)
    {
        m_sel = -1;
        m_shown.clear();
        if (m_edit != nullptr)
        {
            m_edit->clear();
        }
        update();
        return CB_ERR;
    }
    if (m_items.empty())
    {
        // The index is kept although the call fails; once the list has grown that far, Paint shows
        // the item it names.
        m_sel = index;
        return CB_ERR;
    }
    // Out of range leaves the old selection standing. Like the rest of this method it sends the
    // owner nothing, as only user actions notify.
    if (index < 0 || index >= GetCount())
    {
        return CB_ERR;
    }
    ShowSelection(index);
    if (m_edit != nullptr)
    {
        m_edit->setText(FromLatin1(m_items[index].text));
    }
    return index;
}

// The index must be valid; nothing here checks it. The edit part is left alone, so callers that
// want it to follow set its text themselves.
void CAdvComboBox::ShowSelection(int index)
{
    m_sel = index;
    m_shown = m_items[index].text;
    update();
}

// Matches the whole text, ignoring case, and tries start itself first. On failure the selection
// stays as it was.
int CAdvComboBox::SelectString(int start, const std::string& text)
{
    int from = std::max(start, 0);
    if (from > GetCount())
    {
        return CB_ERR;
    }
    for (int i = from; i < GetCount(); ++i)
    {
        if (EqualNoCase(m_items[i].text, text))
        {
            ShowSelection(i);
            if (m_edit != nullptr)
            {
                // The edit part takes the caller's spelling, while m_shown has the item's.
                m_edit->setText(FromLatin1(text));
            }
            return i;
        }
    }
    return CB_ERR;
}

// Unlike a standard combo box, this tries start itself first and does not wrap round to the top.
// So -1 and 0 both search the whole list, and FindStringExact works the same way.
int CAdvComboBox::FindString(int start, const std::string& text) const
{
    for (int i = std::max(start, 0); i < GetCount(); ++i)
    {
        if (StartsNoCase(m_items[i].text, text))
        {
            return i;
        }
    }
    return CB_ERR;
}

int CAdvComboBox::FindStringExact(int start, const std::string& text) const
{
    for (int i = std::max(start, 0); i < GetCount(); ++i)
    {
        if (EqualNoCase(m_items[i].text, text))
        {
            return i;
        }
    }
    return CB_ERR;
}

std::string CAdvComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].text : std::string();
}

// Counts the closing zero as well, so "Buy" gives 4.
int CAdvComboBox::GetLBTextLen(int index) const
{
    return index >= 0 && index < GetCount() ? static_cast<int>(m_items[index].text.size()) + 1
                                            : CB_ERR;
}

int CAdvComboBox::SetItemData(int index, std::uint32_t value)
{
    if (index < 0 || index >= GetCount())
    {
        return CB_ERR;
    }
    m_items[index].data = value;
    return 0;
}

std::string CAdvComboBox::GetWindowText() const
{
    return CurrentText();
}

int CAdvComboBox::GetWindowText(char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    std::string text = CurrentText();
    // One byte is kept for the closing zero: "Sell" into a buffer of 3 copies "Se" and returns 2.
    int copied = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

void CAdvComboBox::SetWindowText(const std::string& text)
{
    if (m_edit != nullptr)
    {
        m_edit->setText(FromLatin1(text));
    }
    m_shown = text;
    // Paint draws the hint only while both this and m_shown are empty.
    m_windowText = text;
    update();
}

void CAdvComboBox::SetButtonWidth(int pixels)
{
    m_buttonWidth = pixels;
    LayoutEdit();
    update();
}

void CAdvComboBox::SetHintText(const std::string& text)
{
    m_hint = text.substr(0, kMaxHint);
    if (m_edit != nullptr)
    {
        m_edit->SetHintText(m_hint);
    }
    update();
}

long CAdvComboBox::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // A lambda, so that lParam is read as a C string only for the messages that carry one. Null
    // gives an empty string.
    auto text = [lParam] {
        const char* p = reinterpret_cast<const char*>(lParam);
        return std::string(p != nullptr ? p : "");
    };
    auto* list = m_drop != nullptr ? m_drop->ListBox() : nullptr;
    switch (message)
    {
    case CB_ADDSTRING:
        return AddString(text());
    case CB_GETCOUNT:
        return GetCount();
    case CB_GETCURSEL:
        return GetCurSel();
    case CB_GETLBTEXTLEN:
        return GetLBTextLen(static_cast<int>(wParam));
    // Clears more than ResetContent does: the selection, the window text and the edit part go too.
    case CB_RESETCONTENT:
        m_items.clear();
        m_shown.clear();
        m_sel = -1;
        m_windowText.clear();
        if (m_edit != nullptr)
        {
            m_edit->clear();
        }
        update();
        return 0;
    case CB_SELECTSTRING:
        // With no match the search gives CB_ERR, which is -1, and SetCurSel takes that as a
        // request to clear the selection.
        return SetCurSel(FindStringExact(static_cast<int>(wParam), text()));
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    // The top index belongs to the open list, so both messages fail while it is closed.
    case CB_GETTOPINDEX:
        return list != nullptr ? list->GetTopIndex() : CB_ERR;
    case CB_SETTOPINDEX:
        return list != nullptr ? list->SetTopIndex(static_cast<int>(wParam)) : CB_ERR;
    default:
        return 0;
    }
}

// Shared by painting and hit testing, so both agree. A 100 by 22 box with a 16-pixel button gives
// (82, 2, 98, 20).
CRect CAdvComboBox::ButtonRect() const
{
    return CRect(width() - 2 - m_buttonWidth, 2, width() - 2, height() - 2);
}

void CAdvComboBox::SetEditText(const std::string& text, bool focusAndSelect)
{
    if (m_edit == nullptr)
    {
        return;
    }
    m_edit->setText(FromLatin1(text));
    if (focusAndSelect)
    {
        m_edit->setFocus();
        m_edit->selectAll();
    }
}

void CAdvComboBox::ToggleList()
{
    if (m_drop != nullptr)
    {
        CloseList();
    }
    else
    {
        OpenList();
    }
}

void CAdvComboBox::OpenList()
{
    std::string current = CurrentText();
    if (!current.empty())
    {
        // Completes what was typed to the first item that begins with it: "Be" opens the list on
        // "Berlin" and puts the full name in the edit part. Without a match the text and m_sel
        // stay.
        int found = FindString(-1, current);
        if (found >= 0)
        {
            ShowSelection(found);
            m_windowText = m_shown;
            if (IsDropDown())
            {
                SetEditText(m_shown, true);
            }
        }
    }
    m_drop = new CAdvComboDropWnd(this, m_items);
    QPoint origin = mapToGlobal(QPoint(0, 0));
    m_drop->Open(CRect(origin.x(), origin.y(), origin.x() + width(), origin.y() + height()),
                 font());
    m_drop->ListBox()->SetCurSel(m_sel);
    // The owner hears of the opening once the list is already up, with its row marked.
    Notify(CBN_DROPDOWN);
    update();
}

void CAdvComboBox::OnSelectItem(int position)
{
    if (m_drop == nullptr || position < 0 || position >= static_cast<int>(m_drop->Items().size()))
    {
        return;
    }
    std::string text = m_drop->Items()[position].text;
    m_shown = text;
    // The position counts rows of the drop window, so the index in m_items is looked up by text;
    // of duplicates the first one wins.
    m_sel = FindStringExact(0, text);
    m_windowText = text;
    if (IsDropDown())
    {
        SetEditText(text, true);
    }
    // Tells CloseList that this closing is a choice and not a cancel. The owner then gets
    // CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE, in that order.
    m_userChoice = true;
    Notify(CBN_SELENDOK);
    update();
    CloseList();
    Notify(CBN_SELCHANGE);
}

void CAdvComboBox::CloseList()
{
    if (m_drop == nullptr)
    {
        return;
    }
    // Has to be read before the hide, which can already change the active window.
    bool wasActive = QApplication::activeWindow() == m_drop;
    m_drop->hide();
    delete m_drop;
    // Cleared before the activation and the notifications, so that any call back into the box
    // finds the list closed and a nested CloseList returns at once.
    m_drop = nullptr;
    if (wasActive)
    {
        window()->activateWindow();
    }
    update();
    // Good for one closing only. Escape, for example, leaves it unset, and the owner gets
    // CBN_SELENDCANCEL before CBN_CLOSEUP.
    if (m_userChoice)
    {
        m_userChoice = false;
    }
    else
    {
        Notify(CBN_SELENDCANCEL);
    }
    Notify(CBN_CLOSEUP);
}

void CAdvComboBox::SelectStep(int step)
{
    if (m_items.empty())
    {
        return;
    }
    int old = m_sel;
    // Without a valid selection, up starts at the last item and down at the first. Otherwise the
    // step stops at the ends: item 2 of three stays 2 going down, and then the owner is not
    // notified.
    int next = m_sel < 0 || m_sel >= GetCount() ? (step < 0 ? GetCount() - 1 : 0)
                                                : std::clamp(m_sel + step, 0, GetCount() - 1);
    ShowSelection(next);
    if (m_edit != nullptr)
    {
        m_edit->setText(FromLatin1(m_shown));
    }
    if (next != old)
    {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

// True means the key is used up: eventFilter then keeps it from the edit part, and keyPressEvent
// does not try it as a character.
bool CAdvComboBox::OnKeyDown(int key, bool alt)
{
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down))
    {
        ToggleList();
        return false;
    }
    switch (key)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_drop != nullptr)
        {
            // With no row marked the position is negative; OnSelectItem ignores it and the list
            // stays open.
            OnSelectItem(m_drop->ListBox()->GetCurSel());
            return true;
        }
        return false;
    case Qt::Key_Escape:
        CloseList();
        return true;
    case Qt::Key_F4:
        ToggleList();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        int step = key == Qt::Key_Up ? -1 : 1;
        if (m_drop != nullptr)
        {
            // While the list is open the arrows move its own mark and stop at its ends; Enter then
            // takes the marked row.
            CAdvComboListBox* list = m_drop->ListBox();
            int current = list->GetCurSel();
            int next = current + step;
            if (next >= 0 && next < list->count())
            {
                list->SetCurSel(next);
            }
        }
        else
        {
            SelectStep(step);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CAdvComboBox::OnChar(char c)
{
    if (!IsDropList())
    {
        return false;
    }
    TypeAhead& state = Shared();
    std::int64_t second = state.clock() / 1000;
    // Compares whole seconds, not the exact pause. Keys at 1.0 s and 2.9 s count as 1 and 2 and
    // belong together; keys at 1.9 s and 3.0 s count as 1 and 3 and start a new search.
    if (second - state.lastSecond >= 2)
    {
        m_typed.clear();
        state.lastChar = 0;
        state.lastFound = -1;
    }
    m_typed += c;
    state.lastSecond = second;
    int hit = CB_ERR;
    if (c == state.lastChar)
    {
        // The same letter again steps to the next item that begins with it.
        for (int n = 1; state.lastFound >= 0 && n <= GetCount() && hit < 0; ++n)
        {
            // Wraps past the end: from item 3 of four the next tried is 0. The last round tries
            // the found item itself, so a lone match stays selected. An empty list never gets
            // here, so the modulo is never by zero.
            int i = (state.lastFound + n) % GetCount();
            const std::string& text = m_items[i].text;
            if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) ==
                                     std::tolower(static_cast<unsigned char>(c)))
            {
                hit = i;
            }
        }
        if (hit >= 0)
        {
            state.lastFound = hit;
        }
    }
    else
    {
        // A new letter searches for everything typed since the last pause, so "b" then "e" looks
        // for "be".
        hit = FindString(-1, m_typed);
        state.lastFound = hit;
        state.lastChar = c;
    }
    if (hit >= 0)
    {
        ShowSelection(hit);
        m_windowText = m_shown;
        m_userChoice = true;
        // Each hit notifies, even one that lands on the item already selected.
        Notify(CBN_SELCHANGE);
        if (m_drop != nullptr)
        {
            m_drop->ListBox()->SetCurSel(hit);
        }
    }
    // Used up even without a hit, so a drop list passes no character on.
    return true;
}

void CAdvComboBox::OnMouseWheel(int delta)
{
    // Fine-grained wheels send parts of a notch: three deltas of 40 add up to one step. The sum
    // then restarts at 0, so a single delta of 240 is also one step.
    m_wheel += delta;
    int step = 0;
    if (m_wheel >= 120)
    {
        step = -1;
    }
    else if (m_wheel <= -120)
    {
        step = 1;
    }
    if (step == 0)
    {
        return;
    }
    m_wheel = 0;
    if (m_drop != nullptr)
    {
        CAdvComboListBox* list = m_drop->ListBox();
        // An open list scrolls three rows a notch and keeps its mark. The inner max covers an
        // empty list, where the upper bound would be -1 and clamp undefined.
        int top = std::clamp(list->GetTopIndex() + 3 * step, 0, std::max(0, list->count() - 1));
        list->SetTopIndex(top);
    }
    else
    {
        SelectStep(step);
    }
}

void CAdvComboBox::OnLButtonDown(CPoint point)
{
    if (!hasFocus() && (m_edit == nullptr || !m_edit->hasFocus()))
    {
        setFocus();
    }
    // A drop list opens from a click anywhere in it, a drop-down only from its button.
    if (IsDropList() || ButtonRect().PtInRect(point))
    {
        ToggleList();
    }
}

void CAdvComboBox::OnEditChange()
{
    if (m_drop == nullptr)
    {
        Notify(CBN_EDITUPDATE);
        Notify(CBN_EDITCHANGE);
        return;
    }
    // While the list is open, typing moves the selection to the first match without notifying the
    // owner, and the edit part keeps just what was typed.
    int found = FindString(-1, Latin1(m_edit->text()));
    if (found >= 0)
    {
        ShowSelection(found);
        m_windowText = m_shown;
        m_drop->ListBox()->SetCurSel(found);
    }
}

void CAdvComboBox::OnEditFocus(bool in, QWidget* next)
{
    m_focus = false;
    if (in)
    {
        // Pairs the focus notifications. When the focus moves to the open list no CBN_KILLFOCUS is
        // sent, so its return must not send a second CBN_SETFOCUS.
        if (!m_editFocusNotified)
        {
            m_editFocusNotified = true;
            Notify(CBN_SETFOCUS);
        }
        return;
    }
    update();
    // The focus is still within the control here: either the list is open, or the box itself takes
    // the focus and hands it back to the edit part.
    if (m_drop != nullptr || next == this)
    {
        return;
    }
    Notify(CBN_SELENDCANCEL);
    Notify(CBN_KILLFOCUS);
    m_editFocusNotified = false;
    int start = m_edit->selectionStart();
    m_edit->deselect();
    // selectionStart is -1 when nothing was selected, and then the cursor stays where it is.
    if (start >= 0)
    {
        m_edit->setCursorPosition(start);
    }
}

bool CAdvComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
    {
        return false;
    }
    switch (event->type())
    {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return OnKeyDown(key->key(), key->modifiers() & Qt::AltModifier);
    }
    case QEvent::FocusIn:
        OnEditFocus(true, nullptr);
        return false;
    case QEvent::FocusOut:
        OnEditFocus(false, QApplication::focusWidget());
        return false;
    default:
        return false;
    }
}

void CAdvComboBox::Paint(CDC& dc)
{
    if (m_sel >= 0 && m_sel < GetCount())
    {
        // A valid m_sel decides the text, so painting also brings m_shown up to date with the
        // list.
        m_shown = m_items[m_sel].text;
        if (m_pushText && m_edit != nullptr)
        {
            m_edit->setText(FromLatin1(m_shown));
            m_edit->setEnabled(isEnabled());
            m_pushText = false;
        }
    }
    const bool enabled = isEnabled();
    CRect client(0, 0, width(), height());
    dc.FillRect(client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.Draw3dRect(client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc.Draw3dRect(inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));

    CRect button = ButtonRect();
    if (m_buttonShown)
    {
        CRect face = button;
        dc.FillRect(face, GetSysColor(COLOR_BTNFACE));
        if (m_drop != nullptr)
        {
            dc.FrameRect(face, GetSysColor(COLOR_BTNSHADOW));
        }
        else
        {
            dc.DrawEdge(&face, EDGE_RAISED, BF_RECT);
        }
        CPoint mid = button.CenterPoint();
        // The arrow moves one pixel right and down while the list is open, to look pressed.
        // Closed, with the button at (82, 2, 98, 20), its centre is (90, 11) and its corners (87,
        // 10), (94, 10) and (90, 14).
        int shift = m_drop != nullptr ? 1 : 0;
        dc.Polygon({CPoint(mid.x - 3 + shift, mid.y - 1 + shift),
                    CPoint(mid.x + 4 + shift, mid.y - 1 + shift),
                    CPoint(mid.x + shift, mid.y + 3 + shift)},
                   GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }

    CFont font;
    font.CreateFontIndirect(platform::FromQFont(this->font()));
    const CFont* old = dc.SelectFont(&font);
    if (IsDropList())
    {
        CRect text(4, 3, button.left - 1 - 2, height() - 3);
        COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        // The highlight marks the focus only while the list is closed.
        if (m_focus && m_drop == nullptr)
        {
            dc.FillRect(text, GetSysColor(enabled ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            ink = GetSysColor(enabled ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(ink);
        dc.DrawText(m_shown, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    else if (m_edit != nullptr)
    {
        m_edit->setFont(this->font());
    }
    if (m_windowText.empty() && !m_hint.empty() && m_shown.empty())
    {
        LOGFONT lf;
        lf.lfHeight = -11; // 8 points
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        CFont hintFont;
        hintFont.CreateFontIndirect(lf);
        dc.SelectFont(&hintFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(128, 128, 128));
        CRect area(0, 0, button.left, height());
        dc.DrawText(m_hint, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // hintFont ends with this block, so it must not stay selected; the same goes for font and
        // the last line of the method.
        dc.SelectFont(&font);
    }
    dc.SelectFont(old);
}

void CAdvComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void CAdvComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        QPoint at = event->position().toPoint();
        OnLButtonDown(CPoint(at.x(), at.y()));
    }
}

void CAdvComboBox::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CAdvComboBox::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown(event->key(), event->modifiers() & Qt::AltModifier))
    {
        return;
    }
    QByteArray text = event->text().toLatin1();
    // Control characters such as Backspace are below 0x20 and pass on to QWidget. The unsigned
    // cast keeps Latin-1 letters above 0x7F from looking negative and being refused.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && OnChar(text[0]))
    {
        return;
    }
    QWidget::keyPressEvent(event);
}

void CAdvComboBox::focusInEvent(QFocusEvent* /*event*/)
{
    m_focus = true;
    update();
    // A drop-down hands the focus on, and its CBN_SETFOCUS comes from OnEditFocus; otherwise the
    // box sends it here.
    if (IsDropDown() && m_edit != nullptr)
    {
        m_edit->setFocus();
    }
    else
    {
        Notify(CBN_SETFOCUS);
    }
}

void CAdvComboBox::focusOutEvent(QFocusEvent* event)
{
    // The list's own window taking the activation is not the box losing the focus.
    if (m_drop != nullptr && event->reason() == Qt::ActiveWindowFocusReason &&
        QApplication::activeWindow() == m_drop)
    {
        return;
    }
    CloseList();
    m_focus = false;
    update();
    // A drop-down's box also loses the focus when it hands it to its edit part, so its
    // CBN_KILLFOCUS is left to OnEditFocus.
    if (IsDropList())
    {
        Notify(CBN_SELENDCANCEL);
        Notify(CBN_KILLFOCUS);
    }
}

void CAdvComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
    {
        update();
        if (m_edit != nullptr)
        {
            m_edit->setEnabled(isEnabled());
        }
    }
    QWidget::changeEvent(event);
}

void CComboAdapter::ResetContent()
{
    if (QComboBox* combo = Standard())
    {
        combo->clear();
    }
    else if (CAdvComboBox* box = Advanced())
    {
        box->ResetContent();
    }
}

int CComboAdapter::AddString(const std::string& text)
{
    if (QComboBox* combo = Standard())
    {
        combo->addItem(FromLatin1(text));
        return combo->count() - 1;
    }
    if (CAdvComboBox* box = Advanced())
    {
        return box->AddString(text);
    }
    return CB_ERR;
}

int CComboAdapter::SelectString(int start, const std::string& text)
{
    if (QComboBox* combo = Standard())
    {
        // A standard combo box selects the first item that begins with the text.
        for (int i = std::max(start, 0); i < combo->count(); ++i)
        {
            if (StartsNoCase(Latin1(combo->itemText(i)), text))
            {
                combo->setCurrentIndex(i);
                return i;
            }
        }
        return CB_ERR;
    }
    if (CAdvComboBox* box = Advanced())
    {
        // This matches whole texts, so "Ber" selects "Berlin" in a standard combo box but nothing
        // here.
        return box->SelectString(start, text);
    }
    return CB_ERR;
}

int CComboAdapter::FindStringExact(int start, const std::string& text) const
{
    if (QComboBox* combo = Standard())
    {
        for (int i = std::max(start, 0); i < combo->count(); ++i)
        {
            if (EqualNoCase(Latin1(combo->itemText(i)), text))
                return i;
        }
        return CB_ERR;
    }
    if (CAdvComboBox* box = Advanced())
        return box->FindStringExact(start, text);
    return CB_ERR;
}

int CComboAdapter::SetCurSel(int index)
{
    if (QComboBox* combo = Standard())
    {
        combo->setCurrentIndex(index);
        // Read back because QComboBox answers an index it does not have by selecting nothing,
        // whereas the advanced box keeps its old selection.
        return combo->currentIndex() == index ? index : CB_ERR;
    }
    if (CAdvComboBox* box = Advanced())
        return box->SetCurSel(index);
    return CB_ERR;
}

void CComboAdapter::SetWindowText(const std::string& text)
{
    if (QComboBox* combo = Standard())
    {
        // A combo box that cannot be edited shows only its items, so here any text, even an item's
        // own, clears the selection.
        if (combo->isEditable())
            combo->setEditText(FromLatin1(text));
        else
            combo->setCurrentIndex(-1);
    }
    else if (CAdvComboBox* box = Advanced())
    {
        box->SetWindowText(text);
    }
}

int CComboAdapter::GetWindowText(char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    if (QComboBox* combo = Standard())
    {
        std::string text = Latin1(combo->currentText());
        int copied = std::min(static_cast<int>(text.size()), size - 1);
        std::memcpy(buffer, text.data(), static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
        return copied;
    }
    if (CAdvComboBox* box = Advanced())
    {
        return box->GetWindowText(buffer, size);
    }
    // With neither kind of box the caller still gets a terminated, empty string.
    buffer[0] = '\0';
    return 0;
}

// Null when m_kind is not 0, when there is no widget, or when it is of another type. Advanced does
// the same for kind 1, and callers then do nothing or return their failure value.
QComboBox* CComboAdapter::Standard() const
{
    return m_kind == 0 ? qobject_cast<QComboBox*>(m_combo) : nullptr;
}

CAdvComboBox* CComboAdapter::Advanced() const
{
    return m_kind == 1 ? dynamic_cast<CAdvComboBox*>(m_combo) : nullptr;
}
