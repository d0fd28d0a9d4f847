/*
 * Lets the user finish a stop order by choosing its type and typing the prices that type needs.
 * The rules sit in the stoporder functions: Refusal vets a type, FormOf says which fields it uses,
 * and Complete turns the texts into an order. The dialog works on its own copy, m_order, and
 * RunFor hands that back to the caller only on OK. Hotkeys are off for the life of the object,
 * from constructor to destructor, not just while Run is active.
 */
#include "CStopOrderDlg.h"

#include "CSystem.h"
#include "DlgItem.h"
#include "NumberFormat.h"
#include "OwnedDialog.h"
#include "QtPrompts.h"
#include "StopOrderRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CStopOrderDlg::CStopOrderDlg(const st_Order& order, QWidget* parent)
    : QDialog(parent), m_order(order), m_types(new QComboBox(this)), m_trigger(new QLineEdit(this)),
      m_limit(new QLineEdit(this)), m_trailer(new QLineEdit(this)),
      m_triggerLabel(new QLabel(this)), m_limitLabel(new QLabel(this)),
      m_trailerLabel(new QLabel(this)), m_description(new QLabel(this)),
      m_explanation(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Stop Order"));
    // No hotkey script may send an order while this one waits for its prices.
    GetSystem().GetHotKeyMap().enabled = 0;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    for (auto [widget, id] : {std::pair<QWidget*, int>{m_types, IDC_TYPE},
                              {m_trigger, IDC_TRIGGER},
                              {m_limit, IDC_LIMIT},
                              {m_trailer, IDC_TRAILER},
                              {m_description, IDC_DESCRIPTION},
                              {m_explanation, IDC_EXPLANATION},
                              {ok, IDOK},
                              {cancel, IDCANCEL}})
    {
        controls::SetDlgCtrlID(widget, id);
        widget->setObjectName(QString::number(id));
    }
    // The position in this list is the type number that the stoporder functions are given, so the
    // names must stay in their order.
    for (const char* name : stoporder::kTypeNames)
        m_types->addItem(QString::fromLatin1(name));
    m_types->setCurrentIndex(-1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    grid->addWidget(m_types, 0, 1);
    grid->addWidget(m_triggerLabel, 1, 0);
    grid->addWidget(m_trigger, 1, 1);
    grid->addWidget(m_limitLabel, 2, 0);
    grid->addWidget(m_limit, 2, 1);
    grid->addWidget(m_trailerLabel, 3, 0);
    grid->addWidget(m_trailer, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_description);
    layout->addLayout(grid);
    layout->addWidget(m_explanation);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CStopOrderDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CStopOrderDlg::reject);

    m_description->setText(QString::fromLatin1(stoporder::Describe(m_order).c_str()));
    // Type -1 is the state before any choice, so FormOf has to accept it.
    ShowType(-1);
    if (stoporder::OpensAsLimit(m_order))
    {
        m_types->setCurrentIndex(stoporder::kLimit);
        ShowType(stoporder::kLimit);
    }
    // A price of 0 counts as none, and the limit field stays empty.
    if (m_order.price != 0)
    {
        char text[kNumTextSize];
        m_limit->setText(QString::fromLatin1(PriceToStr(m_order.price, text)));
    }
    // Connected last, so the selections made above do not reach OnTypeChange and cannot raise a
    // message box during construction. That is why ShowType is called by hand there.
    connect(m_types, &QComboBox::currentIndexChanged, this, &CStopOrderDlg::OnTypeChange);
}

CStopOrderDlg::~CStopOrderDlg()
{
    // Runs for OK, Cancel and an early exit alike, so the hotkeys come back in each case.
    GetSystem().GetHotKeyMap().enabled = 1;
}

int CStopOrderDlg::Run()
{
    return platform::ExecModal(*this);
}

void CStopOrderDlg::OnTypeChange()
{
    // setCurrentIndex emits its signal before it returns, so putting the old type back would enter
    // here again and be checked a second time.
    if (m_reselecting)
        return;
    const int type = m_types->currentIndex();
    const std::string refusal = stoporder::Refusal(m_order, type);
    if (!refusal.empty())
    {
        platform::MessageBox(refusal);
        m_reselecting = true;
        // m_type still holds the type last shown, because ShowType runs only for an accepted one;
        // it may be -1, which clears the combo.
        m_types->setCurrentIndex(m_type);
        m_reselecting = false;
        return;
    }
    ShowType(type);
}

void CStopOrderDlg::ShowType(int type)
{
    m_type = type;
    // The labels and the explanation depend on the order's side as well as on the type.
    const stoporder::Form form = stoporder::FormOf(type, m_order.IsBuy());
    m_triggerLabel->setText(QString::fromLatin1(form.triggerLabel));
    m_limitLabel->setText(QString::fromLatin1(form.limitLabel));
    m_trailerLabel->setText(QString::fromLatin1(form.trailerLabel));
    m_explanation->setText(QString::fromLatin1(form.explanation));
    m_trigger->setEnabled(form.trigger);
    m_limit->setEnabled(form.limit);
    m_trailer->setEnabled(form.trailer);
}

void CStopOrderDlg::accept()
{
    std::string message;
    // Complete works on a second copy, so a failed try cannot leave m_order half filled. The
    // dialog stays open with the typed texts, since QDialog::accept is not reached.
    st_Order completed = m_order;
    if (!stoporder::Complete(completed, m_types->currentIndex(),
                             m_trigger->text().toLatin1().toStdString(),
                             m_limit->text().toLatin1().toStdString(),
                             m_trailer->text().toLatin1().toStdString(), message))
    {
        platform::MessageBox(message);
        return;
    }
    m_order = completed;
    QDialog::accept();
}

int CStopOrderDlg::RunFor(st_Order& order)
{
    platform::OwnedDialog<CStopOrderDlg> dialog(nullptr, order);
    const int answer = dialog.Run();
    // On any other answer the caller's order is left untouched.
    if (answer == IDOK)
        order = dialog->GetOrder();
    return answer;
}
