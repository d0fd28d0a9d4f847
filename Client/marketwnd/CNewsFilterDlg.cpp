/*
 * Edits a copy of the news filter through a symbol edit and a category list. The constructor
 * builds the controls and loads the current filter into them; OnOK builds a new filter from them
 * and compares it with the old one. The outcome is kept in m_changed, which Run checks again
 * before it reports IDOK, so a caller need not reload for an unchanged filter.
 */
#include "CNewsFilterDlg.h"

#include "DlgItem.h"
#include "Prompts.h"
#include "st_News.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CNewsFilterDlg::CNewsFilterDlg(QWidget* parent, const NewsFilter& filter)
    : QDialog(parent), m_filter(filter), m_symbol(new QLineEdit(this)),
      m_category(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("News Filter"));
    setFixedSize(300, 120);
    auto* symbolLabel = new QLabel(QStringLiteral("Symb"), this);
    symbolLabel->setGeometry(10, 12, 60, 22);
    m_symbol->setGeometry(80, 12, 120, 22);
    controls::SetDlgCtrlID(m_symbol, IDC_SYMBOL);
    // Setting the text fires this handler again, but the text is then already in capitals and the
    // nested call returns at once. setText moves the cursor to the end, so its position is put
    // back; otherwise typing in the middle of a symbol would jump.
    QObject::connect(m_symbol, &QLineEdit::textChanged, m_symbol, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int at = m_symbol->cursorPosition();
        m_symbol->setText(upper);
        m_symbol->setCursorPosition(at);
    });
    auto* categoryLabel = new QLabel(QStringLiteral("Category"), this);
    categoryLabel->setGeometry(10, 44, 60, 22);
    m_category->setGeometry(80, 44, 210, 22);
    controls::SetDlgCtrlID(m_category, IDC_CATEGORY);
    // The empty entry must stay at index 0: OnClear selects it, and so does the fallback for a
    // category that is not found.
    m_category->addItem(QString());
    for (const NewsCategory* row = NewsCategories; row->name != nullptr; ++row)
        m_category->addItem(QString::fromLatin1(row->name));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(30, 84, 74, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(112, 84, 74, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setGeometry(194, 84, 74, 26);
    controls::SetDlgCtrlID(clear, IDC_CLEAR);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { done(OnOK()); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    QObject::connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });

    m_symbol->setText(QString::fromLatin1(m_filter.symbol));
    // findText gives -1 for a name not in the list, which the max turns into the empty entry.
    const int current = m_category->findText(
        QString::fromLatin1(NewsCategoryName(m_filter.category)), Qt::MatchExactly);
    m_category->setCurrentIndex(std::max(current, 0));
}

int CNewsFilterDlg::Run()
{
    platform::ModalRequest request;
    request.title = "News Filter";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    // Only an OK that changed something counts as OK.
    return platform::GetPrompts().RunModal(request) == IDOK && m_changed ? IDOK : IDCANCEL;
}

// Changes the controls only. The filter stays as it is until OK, so Cancel after Clear still keeps
// it.
void CNewsFilterDlg::OnClear()
{
    m_symbol->clear();
    m_category->setCurrentIndex(0);
}

int CNewsFilterDlg::OnOK()
{
    // Built afresh instead of editing m_filter, so that the old filter is still there to compare
    // with. Typing the same symbol again counts as no change.
    NewsFilter chosen;
    chosen.SetSymbol(m_symbol->text().toLatin1().constData());
    chosen.category = NewsCategoryCode(m_category->currentText().toLatin1().constData());
    m_changed = !(chosen == m_filter);
    if (!m_changed)
        return IDCANCEL;
    m_filter = chosen;
    return IDOK;
}
