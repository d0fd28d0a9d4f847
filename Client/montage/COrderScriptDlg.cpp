/*
 * Lays out the order fields of the script builder and carries their texts between the controls and
 * m_form, which does the actual work. Building, loading and the two change rules run the same
 * loop: ReadForm copies the controls into m_form, one m_form method does its work, and ShowForm or
 * ShowRules writes the outcome back. ReadForm has to come first, because m_form does not follow
 * typing and would otherwise work on old values. m_showing keeps the selection signals raised by
 * ShowForm from starting that loop again halfway through.
 */
#include "COrderScriptDlg.h"

#include "DlgItem.h"
#include "HotKeyCatalogue.h"
#include "UpperCaseValidator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

template <class T> T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QComboBox* combo)
{
    return combo->currentText().toLatin1().toStdString();
}

// editable: a combo box with an edit part; else a drop-down list.
QComboBox* MakeCombo(int id, bool editable, bool upper, QWidget* parent)
{
    auto* combo = Named(new QComboBox(parent), id);
    combo->setEditable(editable);
    if (editable)
    {
        // Entries are the form's, not what the trader typed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (upper)
            combo->setValidator(new controls::UpperCaseValidator(combo));
    }
    combo->setMinimumWidth(120);
    return combo;
}

// Replaces the entries when they changed and shows text (a drop-down list selects its entry,
// or none).
void Show(QComboBox* combo, const std::vector<std::string>& entries, const std::string& text)
{
    // The loop runs only when the counts match, so entries[i] stays in range. An unchanged list is
    // left alone instead of being emptied and refilled on every ShowForm.
    bool same = combo->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == Latin1(entries[i]);
    if (!same)
    {
        combo->clear();
        for (const std::string& entry : entries)
            combo->addItem(Latin1(entry));
    }
    // MatchFixedString ignores case, so a drop-down list finds an entry "Buy" for the text "BUY".
    // An editable box needs the exact text as well: with the entry "ARCA" and the text "arca",
    // index is 0, but the selection becomes -1 and "arca" stands in the edit part.
    int index = combo->findText(Latin1(text), Qt::MatchFixedString);
    if (combo->isEditable())
    {
        // No entry stays selected under a text of its own, so choosing it later is a change.
        combo->setCurrentIndex(index >= 0 && combo->itemText(index) == Latin1(text) ? index : -1);
        combo->setEditText(Latin1(text));
    }
    else
        combo->setCurrentIndex(index);
}

} // namespace

COrderScriptDlg::COrderScriptDlg(const HotKeyCatalogue& catalogue, QWidget* parent)
    : QWidget(parent), m_side(MakeCombo(kSideId, false, false, this)),
      m_share(MakeCombo(kShareId, true, false, this)),
      m_symbol(MakeCombo(kSymbolId, true, true, this)),
      m_price(MakeCombo(kPriceId, true, false, this)),
      m_account(MakeCombo(kAccountId, true, true, this)),
      m_route(MakeCombo(kRouteId, true, true, this)), m_tif(MakeCombo(kTifId, true, false, this)),
      m_showQty(MakeCombo(kShowQtyId, true, false, this)),
      m_stopType(MakeCombo(kStopTypeId, true, false, this)),
      m_trigger(MakeCombo(kTriggerId, true, false, this)),
      m_trailer(MakeCombo(kTrailerId, true, false, this)),
      m_pref(Named(new QLineEdit(this), kPrefId)), m_mode(MakeCombo(kModeId, false, false, this)),
      m_minume(MakeCombo(kMinumeId, false, false, this)),
      m_triggerLabel(Named(new QLabel("Trigger Price", this), kTriggerLabelId)),
      m_trailerLabel(Named(new QLabel("Trailer Price", this), kTrailerLabelId)),
      m_info(Named(new QLabel(this), kInfoId))
{
    // Only the editable boxes are listed: lineEdit() is null for the drop-down lists m_side,
    // m_mode and m_minume. A longer text written by ShowForm is cut to 99 characters as well.
    for (QComboBox* combo : {m_share, m_symbol, m_price, m_account, m_route, m_tif, m_showQty,
                             m_stopType, m_trigger, m_trailer})
        combo->lineEdit()->setMaxLength(99);
    m_pref->setMaxLength(99);

    auto* grid = new QGridLayout(this);
    // column counts pairs of label and field, each taking two grid columns: column 1 puts the
    // label in grid column 2 and the field in grid column 3.
    auto place = [&](const char* label, QWidget* field, int row, int column) {
        grid->addWidget(new QLabel(label, this), row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    place("Side", m_side, 0, 0);
    place("Mode", m_mode, 0, 1);
    place("Symbol", m_symbol, 1, 0);
    place("Share", m_share, 1, 1);
    place("Price", m_price, 2, 0);
    place("Route", m_route, 2, 1);
    place("Account", m_account, 3, 0);
    place("TIF", m_tif, 3, 1);
    place("Stop Type", m_stopType, 4, 0);
    place("Show qty(optional)", m_showQty, 4, 1);
    grid->addWidget(m_triggerLabel, 5, 0);
    grid->addWidget(m_trigger, 5, 1);
    grid->addWidget(m_trailerLabel, 5, 2);
    grid->addWidget(m_trailer, 5, 3);
    place("Pref(optional)", m_pref, 6, 0);
    place("Minume(optional)", m_minume, 6, 1);
    grid->addWidget(m_info, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);

    // Fill comes before ShowForm, which takes the share, price, route and other value lists from
    // m_form.
    m_form.Fill(catalogue);
    // The symbol list holds one empty entry.
    Show(m_symbol, {""}, "");
    ShowForm();
    // Only selections the trader makes run the rules; showing the form does not.
    connect(m_route, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            OnRouteChange();
    });
    connect(m_stopType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            OnStopTypeChange();
    });
}

// Null for any other id, including those of the pref edit and the labels, which are not combo
// boxes.
QComboBox* COrderScriptDlg::Combo(int id) const
{
    for (QComboBox* combo : {m_side, m_share, m_symbol, m_price, m_account, m_route, m_tif,
                             m_showQty, m_stopType, m_trigger, m_trailer, m_mode, m_minume})
        if (controls::GetDlgCtrlID(combo) == id)
            return combo;
    return nullptr;
}

QString COrderScriptDlg::Info() const
{
    return m_info->text();
}

// A drop-down list gives the text of its selected entry, or an empty string when none is selected.
// Characters outside Latin-1 are not kept.
void COrderScriptDlg::ReadForm()
{
    m_form.side = Text(m_side);
    m_form.share = Text(m_share);
    m_form.symbol = Text(m_symbol);
    m_form.price = Text(m_price);
    m_form.account = Text(m_account);
    m_form.route = Text(m_route);
    m_form.tif = Text(m_tif);
    m_form.showQty = Text(m_showQty);
    m_form.stopType = Text(m_stopType);
    m_form.trigger = Text(m_trigger);
    m_form.trailer = Text(m_trailer);
    m_form.pref = m_pref->text().toLatin1().toStdString();
    m_form.mode = Text(m_mode);
    m_form.minume = Text(m_minume);
}

void COrderScriptDlg::ShowForm()
{
    // Refilling a list or moving its selection raises currentIndexChanged. Without the flag, a
    // route change here would run ReadForm while the later boxes still show old texts, and these
    // would overwrite the new values in m_form.
    m_showing = true;
    Show(m_side, OrderScriptForm::SideEntries(), m_form.side);
    Show(m_share, m_form.shareValues, m_form.share);
    Show(m_symbol, {""}, m_form.symbol);
    Show(m_price, m_form.priceValues, m_form.price);
    Show(m_account, m_form.accounts, m_form.account);
    Show(m_route, m_form.routes, m_form.route);
    Show(m_tif, OrderScriptForm::TifEntries(), m_form.tif);
    Show(m_showQty, m_form.showQtyValues, m_form.showQty);
    Show(m_stopType, OrderScriptForm::StopTypeEntries(), m_form.stopType);
    Show(m_trigger, m_form.triggerValues, m_form.trigger);
    Show(m_trailer, m_form.trailerValues, m_form.trailer);
    m_pref->setText(Latin1(m_form.pref));
    Show(m_mode, OrderScriptForm::ModeEntries(), m_form.mode);
    Show(m_minume, OrderScriptForm::MinumeEntries(), m_form.minume);
    m_showing = false;
    ShowRules();
}

// Writes the enabled states, the two labels and the information line but no field text, so what
// the trader typed stays as it is.
void COrderScriptDlg::ShowRules()
{
    m_price->setEnabled(m_form.priceEnabled);
    m_stopType->setEnabled(m_form.stopTypeEnabled);
    m_trigger->setEnabled(m_form.triggerEnabled);
    m_trailer->setEnabled(m_form.trailerEnabled);
    m_triggerLabel->setText(Latin1(m_form.triggerLabel));
    m_trailerLabel->setText(Latin1(m_form.trailerLabel));
    m_info->setText(Latin1(m_form.info));
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::WindowText,
                     m_form.infoShown ? QColor(128, 0, 128) : QColor(0, 0, 0));
    m_info->setPalette(palette);
}

bool COrderScriptDlg::BuildScript(std::string& out)
{
    ReadForm();
    int built = m_form.BuildScript(out);
    // The build may have chosen the mode.
    ShowForm();
    return built != 0;
}

void COrderScriptDlg::LoadScript(const std::string& text)
{
    // Fields that the load leaves alone keep what the trader entered, because m_form is brought up
    // to date first.
    ReadForm();
    m_form.LoadScript(text);
    ShowForm();
}

void COrderScriptDlg::OnRouteChange()
{
    ReadForm();
    m_form.ApplyRouteRule();
    ShowRules();
}

void COrderScriptDlg::OnStopTypeChange()
{
    ReadForm();
    m_form.ApplyStopTypeRule();
    ShowRules();
}

void COrderScriptDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc inside the form close nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
    {
        // Accepting stops the key from going up to the builder dialog, where Enter would end it
        // and Esc would cancel it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
