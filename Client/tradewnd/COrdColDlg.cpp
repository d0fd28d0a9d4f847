/*
 * Lays out the dialog from plain Qt controls at fixed positions, each tagged with its id, and then
 * has OnInitDialog turn the placeholder labels into a column chooser and samples and load m_data
 * into them. OK runs OnOK, which reads the controls back into m_data, and only then closes, so the
 * values are complete when Run returns. Cancel closes without touching m_data. The kSamples table
 * drives layout, loading and reading back, which keeps the three in step.
 */
#include "COrdColDlg.h"

#include "BlotterWnd.h"
#include "CColumnChooser.h"
#include "CFontSample.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

struct SampleItem
{
    int id;
    const char* text;
    int colour; // index into the colours; -1 for the font sample
};

// The rows are stacked downwards from y = 12, the font sample taking 32 pixels and each colour 24.
// The four end at 12 + 32 + 3 * 24 = 116, just above the filter group at 118, so a further row
// would run into the group.
constexpr SampleItem kSamples[] = {
    {COrdColDlg::IDC_FONT, "ABCD 1234", -1},
    {COrdColDlg::IDC_BACKGROUND, "Background", BlotterWnd::kBackground},
    {COrdColDlg::IDC_BUY, "Buy", BlotterWnd::kBuyColour},
    {COrdColDlg::IDC_SELL, "Sell ", BlotterWnd::kSellColour},
};

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// Each character becomes one byte, so cutting at max bytes cannot split a character.
std::string Text(const QString& text, size_t max)
{
    return text.toLatin1().toStdString().substr(0, max);
}

} // namespace

COrdColDlg::COrdColDlg(QWidget* parent, const Data& initial)
    : QDialog(parent), m_data(initial),
      m_columnsGroup(new QGroupBox(QStringLiteral("Columns"), this)),
      m_filterGroup(new QGroupBox(QStringLiteral("Filter"), this))
{
    setWindowTitle(QStringLiteral("Configure"));
    setFixedSize(560, 360);
    m_columnsGroup->setGeometry(8, 8, 330, 300);
    // Marks the place and id from which OnInitDialog creates the column chooser.
    auto* placeholder = new QLabel(m_columnsGroup);
    placeholder->setGeometry(8, 20, 314, 272);
    controls::SetDlgCtrlID(placeholder, IDC_COLUMNS);

    int y = 12;
    for (const SampleItem& item : kSamples)
    {
        auto* label = new QLabel(QString::fromLatin1(item.text), this);
        label->setGeometry(346, y, 206, item.colour < 0 ? 28 : 20);
        controls::SetDlgCtrlID(label, item.id);
        y += item.colour < 0 ? 32 : 24;
    }

    m_filterGroup->setGeometry(346, 118, 206, 150);
    struct Field
    {
        const char* label;
        int id;
    };
    const Field fields[] = {
        {"Account", IDC_ACCOUNT}, {"Secsym", IDC_SYMBOL}, {"Side", IDC_SIDE}, {"Route", IDC_ROUTE}};
    y = 22;
    for (const Field& field : fields)
    {
        auto* label = new QLabel(QString::fromLatin1(field.label), m_filterGroup);
        label->setGeometry(8, y, 60, 22);
        QWidget* control = nullptr;
        if (field.id == IDC_SYMBOL)
        {
            // The symbol is limited while it is typed; the combo boxes have no such limit, so OnOK
            // cuts their texts instead.
            auto* edit = new QLineEdit(m_filterGroup);
            edit->setMaxLength(static_cast<int>(BlotterFilter::kMaxSymbol));
            control = edit;
        }
        else
        {
            auto* combo = new QComboBox(m_filterGroup);
            // Side and route may also be typed or emptied; the account is picked.
            combo->setEditable(field.id != IDC_ACCOUNT);
            control = combo;
        }
        control->setGeometry(70, y, 128, 22);
        controls::SetDlgCtrlID(control, field.id);
        y += 30;
    }

    auto* sort =
        new QCheckBox(QStringLiteral("Keep Orders Sorted by Account, Symbol, and Price"), this);
    sort->setGeometry(8, 318, 330, 20);
    controls::SetDlgCtrlID(sort, IDC_SORT);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(370, 318, 84, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(462, 318, 84, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // OnOK must come before done, because done ends exec and the caller of Run may read GetData
    // straight after.
    connect(ok, &QPushButton::clicked, this, [this] {
        OnOK();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // Comes last because it finds the controls by the ids set above.
    OnInitDialog();
}

// The exec callback holds this, so the dialog must stay alive until RunModal returns.
int COrdColDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// The constructor calls this once. A second call would create the chooser and the samples again
// and add the account and side entries twice.
void COrdColDlg::OnInitDialog()
{
    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, m_columnsGroup);
    m_chooser->SetColumns(m_data.names, m_data.settings.Columns());

    const auto& colours = m_data.settings.colours;
    for (const SampleItem& item : kSamples)
    {
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(item.id, this);
        if (item.colour < 0)
        {
            // The font sample is shown on the blotter background, so the user sees the text as the
            // grid will show it. OnOK takes only the font from it; the background comes from its
            // own sample.
            sample->SetMode(1);
            sample->SetFontDesc(m_data.settings.font);
            sample->SetBkColor(static_cast<COLORREF>(colours[BlotterWnd::kBackground]));
        }
        else
        {
            sample->SetMode(2);
            sample->SetBkColor(static_cast<COLORREF>(colours[static_cast<size_t>(item.colour)]));
        }
    }

    QComboBox* route = GetCombo(IDC_ROUTE);
    GetSystem().FillRouteCombo(route, 0, 'Q', false);
    // The route list must be filled first: positions count from 0, so STOP becomes the third
    // entry, or the last one when fewer than two routes were filled in.
    route->insertItem(2, QStringLiteral("STOP"));
    // findText gives -1 for a route that is not in the list, which leaves nothing selected. The
    // text is set after the index because selecting an index rewrites the edit text; this way an
    // unlisted route still shows.
    const int routeAt = route->findText(Latin1(m_data.filter.route));
    route->setCurrentIndex(routeAt);
    route->setEditText(Latin1(m_data.filter.route));

    QComboBox* account = GetCombo(IDC_ACCOUNT);
    // The blank first entry stands for no account. An account that is not found gives -1, which
    // max turns into 0, so the blank entry is selected and OnOK would then store an empty account.
    account->addItem(QString());
    // NextAccountName keeps its place in position, which starts as null and is handed back at each
    // call until it returns false.
    void* position = nullptr;
    char name[16];
    while (NextAccountName(&position, name))
        account->addItem(QString::fromLatin1(name));
    account->setCurrentIndex(std::max(0, account->findText(Latin1(m_data.filter.account))));

    QComboBox* side = GetCombo(IDC_SIDE);
    side->addItems({QStringLiteral("BUY"), QStringLiteral("SELL"), QStringLiteral("SHORT")});
    side->setCurrentIndex(side->findText(BlotterFilter::SideName(m_data.filter.side)));
    // Set after the index for the same reason as the route: the side may hold text that matches no
    // entry.
    side->setEditText(BlotterFilter::SideName(m_data.filter.side));

    GetSymbolEdit()->setText(Latin1(m_data.filter.symbol));
    GetSortCheck()->setChecked(m_data.sort != 0);
}

// Copies without checking. The side goes from its name back to the filter's value, the three texts
// are cut to the filter's limits and the check box becomes 1 or 0.
void COrdColDlg::OnOK()
{
    m_data.settings.SetColumns(m_chooser->GetChosen());
    for (const SampleItem& item : kSamples)
    {
        CFontSample* sample = GetSample(item.id);
        if (item.colour < 0)
            m_data.settings.font = sample->GetFontDesc();
        else
            m_data.settings.colours[static_cast<size_t>(item.colour)] =
                static_cast<int>(sample->GetBkColor());
    }
    BlotterFilter& filter = m_data.filter;
    filter.side = BlotterFilter::SideFromName(GetCombo(IDC_SIDE)->currentText().toStdString());
    filter.symbol = Text(GetSymbolEdit()->text(), BlotterFilter::kMaxSymbol);
    filter.account = Text(GetCombo(IDC_ACCOUNT)->currentText(), BlotterFilter::kMaxAccount);
    filter.route = Text(GetCombo(IDC_ROUTE)->currentText(), BlotterFilter::kMaxRoute);
    m_data.sort = GetSortCheck()->isChecked() ? 1 : 0;
}

// Gives null when the control under id is not a CFontSample. OnOK uses the result unchecked, so it
// relies on OnInitDialog having made a sample for each row of kSamples.
CFontSample* COrdColDlg::GetSample(int id) const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(this, id));
}

// The filter controls are children of the group box, so the search starts there and not at the
// dialog. IDC_SYMBOL gives null here, being a line edit.
QComboBox* COrdColDlg::GetCombo(int id) const
{
    return dynamic_cast<QComboBox*>(controls::GetDlgItem(m_filterGroup, id));
}

QLineEdit* COrdColDlg::GetSymbolEdit() const
{
    return dynamic_cast<QLineEdit*>(controls::GetDlgItem(m_filterGroup, IDC_SYMBOL));
}

QCheckBox* COrdColDlg::GetSortCheck() const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, IDC_SORT));
}
