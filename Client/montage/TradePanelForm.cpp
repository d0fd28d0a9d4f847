/*
 * Builds the trade panel forms from constant tables of ids, kinds, captions and pixel rectangles.
 * BuildForm asks Layout for the rows of a style, has Make turn each row into a child widget, and
 * gives that widget its control id, by which later code looks it up. Layout joins the shared order
 * buttons, the rows of the style and a footer whose position depends on the rows above it. The
 * buttons of kind OwnerDraw paint nothing themselves; they look up their owner at each paint and
 * pass it a device context.
 */
#include "TradePanelForm.h"

#include "CDC.h"
#include "CTradePanel.h"
#include "ControlOwner.h"
#include "DlgItem.h"
#include "TradePanelIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <iterator>
#include <vector>

namespace tradepanel {

namespace {

// Selects the widget class in Make. A new kind needs a case there, or it ends up as a bare
// QWidget.
enum class Kind
{
    Edit,
    Combo,
    Button,
    OwnerDraw,
    Check,
    Radio,
    Static,
    Placeholder,
    Line,
};

// One table row, in pixels from the form's top left corner. The text reaches buttons, check boxes,
// radio buttons and statics; Make ignores it for the other kinds.
struct Control
{
    int id;
    Kind kind;
    const char* text;
    int x, y, w, h;
    // A hidden control is still created, keeps its id and counts towards the form's height. That
    // lets kIdDiscretion lie on the same rectangle as kIdBox, at 340, 50.
    bool hidden = false;
};

// The rightmost controls end at 432, such as the separator at 2 + 430, which leaves a margin of 2.
// A wider row needs a larger value, because BuildForm measures only the height.
constexpr int kFormWidth = 434;

// The order buttons every form opens with.
constexpr Control kOrderButtons[] = {
    {kIdBuy, Kind::OwnerDraw, "BUY", 2, 2, 46, 22},
    {kIdSell, Kind::OwnerDraw, "SELL", 50, 2, 46, 22},
    {kIdShort, Kind::OwnerDraw, "SHRT", 98, 2, 46, 22},
    {kIdSellShort, Kind::OwnerDraw, "SHRT", 146, 2, 46, 22},
    {kIdCancel, Kind::OwnerDraw, "CXL", 194, 2, 40, 22},
    {kIdReplace, Kind::OwnerDraw, "RPL", 236, 2, 40, 22},
    {kIdLock, Kind::OwnerDraw, "L", 278, 2, 22, 22},
    {kIdPriceSide, Kind::OwnerDraw, "R", 302, 2, 22, 22},
    {kIdToPosition, Kind::Button, "P", 326, 2, 22, 22},
    {kIdDefOrder, Kind::Button, "TMP", 350, 2, 36, 22},
};

// The "Default" form after the order buttons: the order fields, the account row, the instrument's
// level 1, the trigger box and the message line above the separator.
constexpr Control kDefaultForm[] = {
    {kIdTrigger, Kind::Button, "Trigger", 388, 2, 44, 22},

    {kIdShares, Kind::Edit, "", 2, 26, 56, 22},
    {kIdSharesSpin, Kind::Placeholder, "", 58, 26, 14, 22},
    {kIdShowShares, Kind::Edit, "", 74, 26, 48, 22},
    {kIdPrice, Kind::Edit, "", 124, 26, 60, 22},
    {kIdPriceFineSpin, Kind::Placeholder, "", 184, 26, 14, 22},
    {kIdPriceSpin, Kind::Placeholder, "", 198, 26, 14, 22},
    {kIdRoute, Kind::Combo, "", 214, 26, 74, 22},
    {kIdPreference, Kind::Combo, "", 290, 26, 56, 22},
    {kIdTif, Kind::Combo, "", 348, 26, 44, 22},
    {kIdAon, Kind::Combo, "", 394, 26, 38, 22},

    {kIdAccount, Kind::Combo, "", 2, 50, 90, 22},
    {kIdCashMargin, Kind::Combo, "", 94, 50, 52, 22},
    {kIdLockAccount, Kind::Check, "Lock Account", 148, 50, 100, 22},
    {kIdNoRouteOut, Kind::Check, "NR", 250, 50, 40, 22},
    {kIdNoDirectPlus, Kind::Check, "ND+", 292, 50, 46, 22},
    {kIdBox, Kind::Check, "Box", 340, 50, 44, 22},
    {kIdDiscretion, Kind::Combo, "", 340, 50, 44, 22, true},
    {kIdShareCap, Kind::Edit, "", 386, 50, 32, 22},
    {kIdHelp, Kind::Button, "?", 420, 50, 12, 22},
    {kIdCheckLevel1, Kind::Check, "CheckLevel1", 0, 0, 10, 10, true},

    {kIdSymbol, Kind::Edit, "", 2, 74, 56, 20},
    {kIdTick, Kind::Static, "", 60, 76, 14, 16},
    {kIdHighLow, Kind::Static, "", 76, 74, 96, 20},
    {kIdClose, Kind::Static, "", 174, 74, 44, 20},
    {kIdLast, Kind::Static, "", 220, 74, 44, 20},
    {kIdChange, Kind::Static, "", 266, 74, 90, 20},
    {kIdVolume, Kind::Static, "", 358, 74, 50, 20},
    {kIdMarket, Kind::Static, "", 410, 74, 22, 20},

    {kIdTriggerPrice, Kind::Edit, "", 2, 96, 50, 20},
    {kIdTriggerSpin, Kind::Placeholder, "", 52, 96, 14, 20},
    {kIdBidTrigger, Kind::Radio, "Bid <", 68, 96, 48, 20},
    {kIdAskTrigger, Kind::Radio, "Ask >", 118, 96, 48, 20},
    {kIdTriggerReset, Kind::Button, "Reset", 168, 96, 44, 20},
    {kIdOptionText, Kind::Static, "", 214, 96, 218, 20},

};

// The stop group of the Stop order and Detail forms, in a row of its own.
constexpr Control kStopGroup[] = {
    {kIdStopType, Kind::Combo, "", 2, 118, 74, 22},
    {kIdStopLabel, Kind::Static, "Trigger Price", 80, 120, 76, 18},
    {kIdStopPrice, Kind::Edit, "", 158, 118, 60, 22},
    {kIdTrailLabel, Kind::Static, "", 222, 120, 76, 18},
    {kIdTrailPrice, Kind::Edit, "", 300, 118, 60, 22},
};

// The option form's four order buttons, in a row of their own.
constexpr Control kOptionButtons[] = {
    {kIdBuyOpen, Kind::Button, "BUY OPEN", 2, 118, 104, 22},
    {kIdSellOpen, Kind::Button, "SELL OPEN", 110, 118, 104, 22},
    {kIdBuyClose, Kind::Button, "BUY CLOSE", 218, 118, 104, 22},
    {kIdSellClose, Kind::Button, "SELL CLOSE", 326, 118, 106, 22},
};

// The "Basic" form after the order buttons: the main order fields and the level 1.
constexpr Control kBasicForm[] = {
    {kIdSymbol, Kind::Edit, "", 2, 26, 56, 22},
    {kIdShares, Kind::Edit, "", 60, 26, 56, 22},
    {kIdSharesSpin, Kind::Placeholder, "", 116, 26, 14, 22},
    {kIdPrice, Kind::Edit, "", 132, 26, 60, 22},
    {kIdPriceFineSpin, Kind::Placeholder, "", 192, 26, 14, 22},
    {kIdPriceSpin, Kind::Placeholder, "", 206, 26, 14, 22},
    {kIdRoute, Kind::Combo, "", 222, 26, 74, 22},
    {kIdTif, Kind::Combo, "", 298, 26, 44, 22},
    {kIdAccount, Kind::Combo, "", 344, 26, 88, 22},

    {kIdTick, Kind::Static, "", 2, 52, 14, 16},
    {kIdHighLow, Kind::Static, "", 18, 50, 96, 20},
    {kIdClose, Kind::Static, "", 116, 50, 44, 20},
    {kIdLast, Kind::Static, "", 162, 50, 44, 20},
    {kIdChange, Kind::Static, "", 208, 50, 90, 20},
    {kIdVolume, Kind::Static, "", 300, 50, 50, 20},
    {kIdMarket, Kind::Static, "", 352, 50, 22, 20},
};

// The message line and the separator under the form's last row.
void AddFooter(std::vector<Control>& form, int top)
{
    // With the separator at top + 20 and 2 high, the form ends at top + 22: 94 for Basic, 140 for
    // the plain Default rows and 164 with a stop or option row.
    form.push_back({kIdMsgLine, Kind::Placeholder, "", 2, top, 430, 18});
    form.push_back({kIdSeparator, Kind::Line, "", 2, top + 20, 430, 2});
}

// Every style but Basic starts from the Default rows, an unknown style number included, so a form
// is built for any value.
std::vector<Control> Layout(int style)
{
    if (style == CTradePanel::kStyleBasic)
    {
        std::vector<Control> form(std::begin(kOrderButtons), std::end(kOrderButtons));
        form.insert(form.end(), std::begin(kBasicForm), std::end(kBasicForm));
        AddFooter(form, 72);
        return form;
    }
    std::vector<Control> form(std::begin(kOrderButtons), std::end(kOrderButtons));
    form.insert(form.end(), std::begin(kDefaultForm), std::end(kDefaultForm));
    // The trigger row ends at 96 + 20 = 116, so the next row starts at 118 after a gap of 2. An
    // extra row is 22 high and moves the footer down by 24, to 142.
    int top = 118;
    if (style == CTradePanel::kStyleStop || style == CTradePanel::kStyleDetail)
    {
        form.insert(form.end(), std::begin(kStopGroup), std::end(kStopGroup));
        top += 24;
    }
    // The stop group and the option buttons are both placed at y 118, so a style may take only one
    // of them.
    if (style == CTradePanel::kStyleOption)
    {
        form.insert(form.end(), std::begin(kOptionButtons), std::end(kOptionButtons));
        top += 24;
    }
    AddFooter(form, top);
    return form;
}

// The widget is a child of the form, which deletes it; the caller sets its id, place and
// visibility.
QWidget* Make(const Control& c, QWidget* form)
{
    const QString text = QString::fromLatin1(c.text);
    switch (c.kind)
    {
    case Kind::Edit:
        return new QLineEdit(form);
    case Kind::Combo:
        return new QComboBox(form);
    case Kind::Button: {
        auto* button = new QPushButton(text, form);
        // Push buttons in a QDialog are auto-default, so Enter in an edit field could press one.
        // Switching it off keeps Enter from clicking a form button that does not have the focus.
        button->setAutoDefault(false);
        return button;
    }
    case Kind::OwnerDraw: {
        auto* button = new OwnerDrawButton(text, form);
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Check:
        return new QCheckBox(text, form);
    case Kind::Radio:
        return new QRadioButton(text, form);
    case Kind::Static:
        return new QLabel(text, form);
    case Kind::Line: {
        auto* line = new QFrame(form);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    // Only the place and the id matter here, so the bare widget below is enough.
    case Kind::Placeholder:
        break;
    }
    return new QWidget(form);
}

} // namespace

// Must name the same styles as the stop group test in Layout, or the answer would not match the
// controls on the form.
bool HasStopGroup(int style)
{
    return style == CTradePanel::kStyleStop || style == CTradePanel::kStyleDetail;
}

int TemplateOf(int style)
{
    // Indexed by the style number, so the order must follow the style constants and the bound
    // below must follow the count. Style 1 gives 326; a style outside 0 to 4 gives 0.
    static constexpr int kTemplates[] = {143, 326, 328, 334, 289};
    return style >= 0 && style < 5 ? kTemplates[style] : 0;
}

QWidget* BuildForm(int style, QWidget* parent)
{
    auto* form = new QWidget(parent);
    form->setObjectName(QString::number(TemplateOf(style)));
    int height = 0;
    for (const Control& c : Layout(style))
    {
        // The lowest bottom edge so far; the separator settles it in the present tables.
        height = std::max(height, c.y + c.h);
        QWidget* control = Make(c, form);
        controls::SetDlgCtrlID(control, c.id);
        control->setObjectName(QString::number(c.id));
        control->setGeometry(c.x, c.y, c.w, c.h);
        // Showing a child of a form that is not yet visible only marks it, and it appears with the
        // form. A child hidden explicitly stays hidden when the form is shown.
        control->setVisible(!c.hidden);
    }
    // Basic has neither this combo box nor the discretion one, hence the null checks. The empty
    // first entry becomes the current one, so the form opens with no choice made.
    if (auto* cash = qobject_cast<QComboBox*>(controls::GetDlgItem(form, kIdCashMargin)))
        cash->addItems({"", "Cash", "Margin"});
    if (auto* discretion = qobject_cast<QComboBox*>(controls::GetDlgItem(form, kIdDiscretion)))
        discretion->addItems({"", "Y - Discretion used", "N - Discretion not used"});
    form->resize(kFormWidth, height);
    return form;
}

} // namespace tradepanel

// The base class is not called, so the owner draws the whole face, and a button without an owner
// stays blank.
void OwnerDrawButton::paintEvent(QPaintEvent*)
{
    auto* owner = controls::OwnerOf<Owner>(this);
    QPainter painter(this);
    if (owner == nullptr)
        return;
    // Draws through the painter above, which must outlive it; the rectangle is in the button's own
    // coordinates.
    CDC dc(&painter, CRect(0, 0, width(), height()));
    // The state is filled by position as pressed, focused, enabled. All three are bools, so a
    // changed order would still compile.
    owner->OnDrawItem(controls::GetDlgCtrlID(this), *this, dc, {isDown(), hasFocus(), isEnabled()});
}
