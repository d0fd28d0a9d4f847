/*
 * Builds the quote form from a table of controls and shows one instrument in it at a time, a stock
 * or an option; setting either of m_symbol and m_option clears the other. ShowLv1 and ShowOptLv1
 * take in quotes, m_fields or its class turns them into field writes, and Apply puts these into
 * the controls. Prints and shortable records arrive through listeners that live as long as the
 * panel. The trader's symbol choices and drags go out through PanelHost and change nothing here
 * until the panel is given a new instrument.
 */
#include "COrderEntryPanel.h"

#include "CDC.h"
#include "CFontSample.h"
#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "OrderEntryIds.h"
#include "PanelHost.h"
#include "QtGdi.h"
#include "ScriptRunner.h"
#include "SystemImages.h"
#include "TextHelpers.h"
#include "st_Option.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QValidator>

#include <cstring>

using namespace orderentry;

namespace {

// Selects the widget that Make creates for a table entry.
enum class Kind
{
    SymbolBox,
    Field,
    Sample,
    Label,
    Placeholder,
    Handle,
    Line,
    Button,
};

// A control of the form, placed in dialog units of the form's 8-point font.
struct Control
{
    int id;
    Kind kind;
    const char* text;
    int x, y, w, h;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool hidden = false;
};

// Shared by the fixed labels: controls with this id are not entered in m_items, so Item cannot
// find them.
constexpr int kStatic = -1;
constexpr Qt::Alignment kCentred = Qt::AlignCenter;

// Template 298: three rows of quote fields above the separator line.
constexpr Control kForm[] = {
    {kIdSymbolBox, Kind::SymbolBox, "", 0, 0, 43, 12},
    {kIdTick, Kind::Placeholder, "", 45, 2, 11, 10, {}, true},
    {kIdHighLow, Kind::Field, "", 59, 2, 74, 9},
    {kStatic, Kind::Label, "PCL", 134, 2, 16, 9},
    {kIdClose, Kind::Field, "", 152, 2, 38, 9},
    {kIdMarket, Kind::Field, "", 192, 2, 15, 9, kCentred},
    {kIdDragHandle, Kind::Handle, "", 193, 11, 11, 10},
    {kStatic, Kind::Label, "Last", 4, 13, 16, 9},
    {kIdLast, Kind::Field, "", 21, 13, 37, 9},
    {kIdChange, Kind::Sample, "", 60, 13, 65, 9, kCentred},
    {kStatic, Kind::Label, "Vol", 127, 14, 14, 8},
    {kIdVolume, Kind::Field, "", 143, 13, 48, 9},
    {kStatic, Kind::Label, "Lv1", 4, 24, 16, 9},
    {kIdBid, Kind::Sample, "", 21, 24, 37, 9, kCentred},
    {kIdAsk, Kind::Sample, "", 60, 24, 37, 9, kCentred},
    {kIdTicker, Kind::Placeholder, "", 100, 24, 91, 9},
    {kIdShortable, Kind::Field, "", 194, 24, 10, 9, kCentred},
    {kIdSeparator, Kind::Line, "", 0, 34, 207, 2},
    {kIdDefault, Kind::Button, "default", 30, 0, 50, 14, {}, true},
};

// Dialog units of an 8-point form font in pixels.
constexpr int DluX(int x)
{
    // One and a half pixels a unit, rounded down: the symbol box's width of 43 becomes 64.
    return x * 3 / 2;
}
// A height of 9 units gives 117 / 8, so 14 pixels.
constexpr int DluY(int y)
{
    return y * 13 / 8;
}

// The symbol box's edit: what is typed becomes upper case.
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the input in place and accepts it whatever it holds; the length limit is set on the
    // edit itself.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The grip from which the trader drags the symbol to another window.
class DragHandle : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CDC dc(&painter, CRect(0, 0, width(), height()));
        CRect edge(0, 0, width(), height());
        dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        // Dots of 2 by 2 pixels, 3 apart, kept clear of the raised edge. The handle's 11 by 10
        // units make 16 by 16 pixels, so dots start at 4, 7 and 10 in both directions.
        for (int y = 4; y + 2 <= height() - 3; y += 3)
        {
            for (int x = 4; x + 2 <= width() - 3; x += 3)
                dc.FillRect(CRect(x, y, x + 2, y + 2), 0x808080);
        }
    }
};

// Each widget becomes a child of the panel, which owns it from then on. Position, id and
// visibility are left to the constructor.
QWidget* Make(const Control& c, QWidget* panel)
{
    const QString text = QString::fromLatin1(c.text);
    switch (c.kind)
    {
    case Kind::SymbolBox:
        return new QComboBox(panel);
    case Kind::Field:
    case Kind::Label: {
        auto* label = new QLabel(text, panel);
        label->setAlignment(c.align);
        return label;
    }
    case Kind::Sample: {
        auto* sample = new CFontSample;
        sample->setParent(panel);
        // Takes the panel's own background, so the sample blends into the form.
        sample->SetBkColor(platform::FromQColor(panel->palette().color(QPalette::Window)));
        return sample;
    }
    case Kind::Handle: {
        auto* handle = new DragHandle(panel);
        handle->setCursor(Qt::OpenHandCursor);
        return handle;
    }
    case Kind::Line: {
        auto* line = new QFrame(panel);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case Kind::Button: {
        auto* button = new QPushButton(text, panel);
        // Keeps Enter in a surrounding dialog from pressing this button.
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Placeholder:
        // A placeholder is a plain widget that only marks a place: OnInitDialog swaps one for the
        // ticker, and DrawTick paints at the other.
        break;
    }
    return new QWidget(panel);
}

} // namespace

COrderEntryPanel::COrderEntryPanel(QWidget* parent) : Lv1Panel(parent)
{
    // The form is laid out for its 8-point font.
    QFont formFont = font();
    formFont.setPointSize(8);
    setFont(formFont);
    for (const Control& c : kForm)
    {
        QWidget* control = Make(c, this);
        controls::SetDlgCtrlID(control, c.id);
        if (c.id != kStatic)
        {
            control->setObjectName(QString::number(c.id));
            m_items.emplace_back(c.id, control);
        }
        control->setGeometry(DluX(c.x), DluY(c.y), DluX(c.w), DluY(c.h));
        control->setVisible(!c.hidden);
    }
    resize(DluX(207), DluY(36));
    // Runs after the loop because it looks up controls through m_items. The listeners are added
    // last, so a callback finds the form complete.
    OnInitDialog();
    AddTmSaleListener(this, &COrderEntryPanel::OnTmSale);
    AddEventListener(EvShortable, this, &COrderEntryPanel::OnShortable);
}

// Removes the same callback and context pairs that the constructor added, so the buses do not call
// into a destroyed panel.
COrderEntryPanel::~COrderEntryPanel()
{
    RemoveTmSaleListener(this, &COrderEntryPanel::OnTmSale);
    RemoveEventListener(EvShortable, this, &COrderEntryPanel::OnShortable);
}

void COrderEntryPanel::OnInitDialog()
{
    if (auto* box = qobject_cast<QComboBox*>(Item(kIdSymbolBox)))
    {
        m_symbolBox = box;
        box->setEditable(true);
        // Typed text does not enter the list by itself; SetSymbolText adds a name once its
        // instrument is shown.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(kMaxSymbol);
        box->lineEdit()->setValidator(new UpperCase(box));
        // Events can reach the box or its inner edit, so both are filtered.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // SetSymbolText can select an entry without sending the symbol out again.
        QObject::connect(box, &QComboBox::activated, this,
                         [this](int index) { SendSymbol(m_symbolBox->itemText(index)); });
        setFocusProxy(box);
    }
    ClearLv1();
    if (QWidget* placeholder = Item(kIdTicker))
    {
        // The place is read before the placeholder is deleted. Until the loop below has run,
        // m_items still holds the dead pointer, so Item must not be asked for the ticker in
        // between.
        const CRect rect = controls::ItemRect(placeholder);
        delete placeholder;
        m_ticker.Create(this, rect, kIdTicker);
        for (auto& [id, item] : m_items)
        {
            if (id == kIdTicker)
                item = &m_ticker;
        }
    }
    if (QWidget* marker = Item(kIdShortable))
        marker->installEventFilter(this);
    if (QWidget* handle = Item(kIdDragHandle))
        handle->installEventFilter(this);
}

// Null for an unknown id; callers test for it or pass it to a cast, which gives null again.
QWidget* COrderEntryPanel::Item(int id) const
{
    for (const auto& [itemId, item] : m_items)
    {
        if (itemId == id)
            return item;
    }
    return nullptr;
}

std::string COrderEntryPanel::GetText(int id) const
{
    QWidget* item = Item(id);
    if (auto* sample = dynamic_cast<CFontSample*>(item))
        return sample->GetWindowText();
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().toStdString();
    if (auto* box = qobject_cast<QComboBox*>(item))
        return box->currentText().toStdString();
    return {};
}

// Writes samples and labels only. A missing control or one of another type, such as the symbol
// box, is left alone.
void COrderEntryPanel::SetText(int id, const std::string& text)
{
    QWidget* item = Item(id);
    if (auto* sample = dynamic_cast<CFontSample*>(item))
        sample->SetWindowText(text);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(QString::fromLatin1(text.c_str()));
}

// Colour and text are each optional, and a part not given leaves the control as it is. A colour
// has an effect only on a sample.
void COrderEntryPanel::Apply(const std::vector<FieldWrite>& writes)
{
    for (const FieldWrite& write : writes)
    {
        if (write.colour)
        {
            if (auto* sample = dynamic_cast<CFontSample*>(Item(write.id)))
                sample->SetTextColor(*write.colour);
        }
        if (write.text)
            SetText(write.id, *write.text);
    }
}

// Gives the separator's top and width in pixels, or zeros without it; width may be null. From the
// table, 34 units down is 55 pixels and 207 across is 310.
int COrderEntryPanel::GetTickerRect(int* width) const
{
    QWidget* line = Item(kIdSeparator);
    if (width != nullptr)
        *width = line != nullptr ? line->width() : 0;
    return line != nullptr ? line->y() : 0;
}

// ---- the shown instrument ----

void COrderEntryPanel::ForgetInstrument()
{
    // Both pointers go first, because RedrawTick reads m_symbol and must find no stock to arrive
    // at tick 0.
    m_symbol = nullptr;
    m_option = nullptr;
    m_fields.Forget();
    ShowMark(nullptr);
    RedrawTick();
}

void COrderEntryPanel::ShowLv1(CSymbolData* symbol, int /*mask*/)
{
    // Nothing to show keeps what the trader typed in the box.
    if (symbol == nullptr)
        return ForgetInstrument();
    // A change of instrument is told by its pointer. The new pointer must be set before
    // SetSymbolText, which takes the name from it and clears the old instrument's fields.
    if (symbol != m_symbol)
    {
        m_symbol = symbol;
        m_option = nullptr;
        SetSymbolText();
        m_fields.Forget();
    }
    Apply(m_fields.Stock(*symbol));
    RedrawTick();
    // The ticker gets the quote and average on each call, for the same symbol too.
    m_ticker.SetQuote(symbol->m_bid, symbol->m_ask);
    m_ticker.SetVwap(symbol->m_vwap);
    m_ticker.Refresh();
}

void COrderEntryPanel::ShowOptLv1(st_Option* option, int /*mask*/)
{
    if (option == nullptr)
        return ForgetInstrument();
    if (option != m_option)
    {
        m_option = option;
        // With no stock set, RedrawTick below goes to tick 0 and OnTmSale ignores stock prints
        // while the option is shown.
        m_symbol = nullptr;
        SetSymbolText();
        m_fields.Forget();
    }
    Apply(OrderEntryFields::Option(*option));
    RedrawTick();
}

// Leaves the shortable mark alone, which ShowMark looks after.
void COrderEntryPanel::ClearLv1()
{
    for (int id : {kIdHighLow, kIdClose, kIdLast, kIdChange, kIdVolume, kIdBid, kIdAsk})
        SetText(id, "");
    // The fields are empty now: the next update writes each of them again.
    m_fields.Forget();
}

// Empty when an option or nothing is shown.
std::string COrderEntryPanel::GetSymbolName() const
{
    return m_symbol != nullptr ? m_symbol->m_symbol : "";
}

void COrderEntryPanel::SetSymbolText()
{
    ClearLv1();
    const std::string name = m_symbol != nullptr   ? std::string(m_symbol->m_symbol)
                             : m_option != nullptr ? m_option->QuoteSymbol()
                                                   : std::string();
    if (m_symbolBox != nullptr)
    {
        const QString text = QString::fromLatin1(name.c_str());
        // A name already in the list is selected where it stands; a new one goes in at the top, so
        // showing a symbol again adds no second entry.
        int index = m_symbolBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0 && !text.isEmpty())
        {
            m_symbolBox->insertItem(0, text);
            index = 0;
        }
        m_symbolBox->setCurrentIndex(index);
        // Set after the index, since changing the index also changes the edit text. Selecting it
        // lets the next key typed replace the old symbol.
        m_symbolBox->setEditText(text);
        m_symbolBox->lineEdit()->selectAll();
    }
    // A record already stored is marked at once. Otherwise the null clears the previous symbol's
    // mark, and the record is requested.
    st_Shortable* record =
        MarketInfoStore != nullptr ? MarketInfoStore->FindShortable(name.c_str()) : nullptr;
    ShowMark(record);
    if (record == nullptr && !name.empty())
    {
        const char* names[] = {name.c_str()};
        RequestShortable(names, 1);
    }
}

// Null clears the mark.
void COrderEntryPanel::ShowMark(const st_Shortable* record)
{
    SetText(kIdShortable, record != nullptr ? ShortableMark(*record) : "");
}

// Looks the record up at each call, so the panel keeps no pointer to it between tooltips.
std::string COrderEntryPanel::GetShortableTip() const
{
    const st_Shortable* record = m_symbol != nullptr && MarketInfoStore != nullptr
                                     ? MarketInfoStore->FindShortable(m_symbol->m_symbol)
                                     : nullptr;
    return ShortableTip(m_symbol, record);
}

// The context is the panel given at registration. Records of other symbols are passed over, so the
// mark belongs to the stock on show.
int COrderEntryPanel::OnShortable(int /*channel*/, void* context, void* data, int /*argument*/)
{
    auto* panel = static_cast<COrderEntryPanel*>(context);
    const auto* record = static_cast<const st_Shortable*>(data);
    if (record != nullptr && panel->GetSymbolName() == record->symbol)
        panel->ShowMark(record);
    return 0;
}

// Compares the symbol by pointer: only prints of the shown stock reach the ticker.
int COrderEntryPanel::OnTmSale(void* context, CSymbolData* symbol, st_TmSale* print)
{
    auto* panel = static_cast<COrderEntryPanel*>(context);
    if (symbol != nullptr && print != nullptr && symbol == panel->m_symbol)
        panel->m_ticker.AddPrint(print->price, print->size, 0);
    return 0;
}

// ---- the tick arrow ----

void COrderEntryPanel::RedrawTick()
{
    // Tick 0 stands in when no stock is shown. TakeTick decides whether a repaint is due, and then
    // only the arrow's rectangle is invalidated.
    const int tick = m_symbol != nullptr ? m_symbol->GetTick() : 0;
    if (!m_fields.TakeTick(tick))
        return;
    // The tick placeholder stays hidden and only lends its geometry: the arrow is painted on the
    // panel itself, where a visible child would cover it.
    if (QWidget* place = Item(kIdTick))
        update(place->geometry());
}

void COrderEntryPanel::DrawTick(CDC& dc) const
{
    QWidget* place = Item(kIdTick);
    if (place == nullptr)
        return;
    const CRect rect = controls::ItemRect(place);
    // The background is filled first, so nothing of an earlier arrow remains.
    dc.FillRect(rect, platform::FromQColor(palette().color(QPalette::Window)));
    DrawTickArrow(dc, CPoint(rect.left, rect.top), m_fields.GetTick());
}

void COrderEntryPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    DrawTick(dc);
}

// ---- keys, mouse, tooltip, statements ----

void COrderEntryPanel::FocusSymbol()
{
    if (m_symbolBox == nullptr)
        return;
    m_symbolBox->setFocus();
    m_symbolBox->lineEdit()->selectAll();
}

void COrderEntryPanel::SendSymbol(const QString& text)
{
    // Cut to the limit first and trimmed after, so leading blanks count towards the limit. Empty
    // text is sent as well.
    const std::string symbol = Trimmed(text.left(kMaxSymbol).toLatin1().toStdString());
    PanelHost::Send(this, PanelHost::kSetSymbol, 0, symbol);
}

bool COrderEntryPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Null until OnInitDialog has found the box, hence the test before the edit is reached.
    const bool inBox =
        m_symbolBox != nullptr && (watched == m_symbolBox || watched == m_symbolBox->lineEdit());
    switch (event->type())
    {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (inBox && (key == Qt::Key_Return || key == Qt::Key_Enter))
        {
            SendSymbol(m_symbolBox->currentText());
            // Consumed here, so Enter acts only once and does not travel on to the box or a
            // parent.
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // The wheel would step through the box's list and switch the symbol.
        return inBox;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button held alone starts a drag. The press is not consumed and still goes
        // to the base class.
        if (watched == Item(kIdDragHandle) && mouse->buttons() == Qt::LeftButton)
            PanelHost::Send(this, PanelHost::kDragSymbol);
        break;
    }
    case QEvent::ToolTip:
        if (watched == Item(kIdShortable))
        {
            // The tip's line ends are turned into the plain newlines that Qt breaks lines at.
            const QString tip =
                QString::fromLatin1(GetShortableTip().c_str()).replace("\r\n", "\n");
            // An empty tip also takes down one still showing from before.
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                                   static_cast<QWidget*>(watched));
            return true;
        }
        break;
    default:
        break;
    }
    return Lv1Panel::eventFilter(watched, event);
}

bool COrderEntryPanel::event(QEvent* event)
{
    // A statement offered while the symbol box has the focus goes on to the key-forward
    // window (the trade panel), which is not among the box's parents.
    if (event->type() == ScriptCmdEvent::kType)
    {
        // The key-forward window may be gone by now; the statement is then reported as not taken.
        if (!m_keyForward.isNull())
        {
            auto* statement = static_cast<ScriptCmdEvent*>(event);
            // A second event carries the statement on. sendEvent returns after it has been
            // handled, so a local is enough, and its accepted state is then copied to the
            // original.
            ScriptCmdEvent forwarded(statement->GetStatement());
            QCoreApplication::sendEvent(m_keyForward, &forwarded);
            if (forwarded.isAccepted())
            {
                event->accept();
                return true;
            }
        }
        // Ignored and false, so the sender learns that nobody took the statement.
        event->ignore();
        return false;
    }
    return Lv1Panel::event(event);
}
