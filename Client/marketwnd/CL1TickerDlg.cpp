/*
 * Edits named symbol lists together with a copy of the ticker's display settings. The two parts
 * are stored at different moments: OnSave passes the shown symbols to L1TickerModel at once,
 * whereas OnCommit only moves the name, colours, flags and font into members that the caller reads
 * after Run returns IDOK. FillNames reloads the combo box and then calls ShowList, which also runs
 * when the user picks another name. Cancel leaves the members alone but does not undo an earlier
 * save.
 */
#include "CL1TickerDlg.h"

#include "CColorSwatch.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "TextHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <tuple>

namespace {

QLabel* Label(QWidget* parent, const char* text, int x, int y, int w)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, w, 20);
    return label;
}

} // namespace

CL1TickerDlg::CL1TickerDlg(QWidget* parent, const std::string& listName,
                           const L1TickerSettings& settings)
    : QDialog(parent), m_name(listName), m_settings(settings), m_names(new QComboBox(this)),
      m_symbols(new QPlainTextEdit(this)), m_up(new CColorSwatch), m_down(new CColorSwatch),
      m_back(new CColorSwatch), m_font(new CFontSample),
      m_horz(new QCheckBox(QStringLiteral("Horz Grid line"), this)),
      m_vert(new QCheckBox(QStringLiteral("Vert Grid line"), this))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setFixedSize(380, 300);

    Label(this, "Name", 12, 8, 150);
    m_names->setGeometry(12, 28, 150, 24);
    m_names->setEditable(true);
    controls::SetDlgCtrlID(m_names, IDC_NAME);
    Label(this, "Symbol", 12, 58, 150);
    m_symbols->setGeometry(12, 78, 150, 170);
    m_symbols->setLineWrapMode(QPlainTextEdit::NoWrap);
    controls::SetDlgCtrlID(m_symbols, IDC_SYMBOLS);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setGeometry(12, 258, 150, 26);
    controls::SetDlgCtrlID(save, IDC_SAVE);

    int y = 28;
    for (auto [swatch, id, text, colour] :
         {std::tuple{m_up, IDC_UP, "UpTicker", settings.up},
          std::tuple{m_down, IDC_DOWN, "DownTicker", settings.down},
          std::tuple{m_back, IDC_BACK, "BackGround", settings.back}})
    {
        Label(this, text, 180, y, 90);
        auto* placeholder = new QLabel(this);
        placeholder->setGeometry(276, y, 90, 22);
        // The label marks the place and must have its id before CreateFromDlgItem looks for that
        // id.
        controls::SetDlgCtrlID(placeholder, id);
        swatch->CreateFromDlgItem(id, this);
        swatch->SetColor(colour);
        y += 30;
    }
    Label(this, "Font Set", 180, 120, 90);
    auto* sample = new QLabel(QStringLiteral("ABC 123"), this);
    sample->setGeometry(276, 116, 90, 30);
    controls::SetDlgCtrlID(sample, IDC_FONT);
    m_font->CreateFromDlgItem(IDC_FONT, this);
    m_font->SetMode(1);
    m_font->SetFontDesc(settings.font);
    m_font->SetTextColor(settings.up);
    m_font->SetBkColor(settings.back);
    m_horz->setGeometry(180, 160, 180, 20);
    controls::SetDlgCtrlID(m_horz, IDC_HORZ_LINES);
    // Bit 1 of the flags stands for the horizontal lines and bit 2 for the vertical ones; OnCommit
    // writes them back the same way.
    m_horz->setChecked((settings.flags & 1) != 0);
    m_vert->setGeometry(180, 184, 180, 20);
    controls::SetDlgCtrlID(m_vert, IDC_VERT_LINES);
    m_vert->setChecked((settings.flags & 2) != 0);

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setGeometry(180, 258, 90, 26);
    commit->setDefault(true);
    controls::SetDlgCtrlID(commit, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(276, 258, 90, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);

    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(commit, &QPushButton::clicked, this, [this] {
        OnCommit();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // textActivated comes from a user's choice and not from setCurrentText, which is why FillNames
    // has to call ShowList itself.
    connect(m_names, &QComboBox::textActivated, this,
            [this](const QString& name) { ShowList(name.toLatin1().toStdString()); });
    // Symbols are typed in capitals.
    connect(m_symbols, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_symbols->toPlainText();
        // Replacing the text below emits textChanged again from inside this handler; the flag
        // makes that inner call return at once. Text already in capitals is left alone, which
        // keeps the cursor and undo history.
        if (m_upcasing || text == text.toUpper())
            return;
        m_upcasing = true;
        const int at = m_symbols->textCursor().position();
        m_symbols->setPlainText(text.toUpper());
        QTextCursor cursor = m_symbols->textCursor();
        // setPlainText sends the cursor back to the start, so the old position is restored: after
        // "msf" is typed, it returns to 3 and typing goes on at the end. The bound keeps the
        // position within the length of the text before conversion.
        cursor.setPosition(std::min(at, static_cast<int>(text.size())));
        m_symbols->setTextCursor(cursor);
        m_upcasing = false;
    });
    // Comes after the connections, so a list loaded here also passes through the capitals handler.
    FillNames(m_name);
}

int CL1TickerDlg::Run()
{
    platform::ModalRequest request;
    request.title = kTitle;
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CL1TickerDlg::FillNames(const std::string& name)
{
    m_names->clear();
    for (const std::string& list : L1TickerModel::ListNames())
        m_names->addItem(QString::fromLatin1(list.c_str()));
    // The box is editable, so a name that is not among the stored lists is still shown as its
    // text.
    m_names->setCurrentText(QString::fromLatin1(name.c_str()));
    ShowList(name);
}

void CL1TickerDlg::ShowList(const std::string& name)
{
    std::string text = L1TickerModel::ListText(name);
    // The model's text separates symbols with commas and the edit shows one per line: "AA,BB"
    // becomes two lines.
    std::replace(text.begin(), text.end(), ',', '\n');
    m_symbols->setPlainText(QString::fromLatin1(text.c_str()));
}

bool CL1TickerDlg::OnSave()
{
    const std::string name = Trimmed(m_names->currentText().toLatin1().toStdString());
    if (!L1TickerModel::SaveList(name, m_symbols->toPlainText().toLatin1().toStdString()))
    {
        platform::MessageBox(L1TickerModel::kBadName);
        return false;
    }
    // Reloading after a successful save brings a new name into the drop-down and shows the symbols
    // as the model returns them. A refused save returns earlier and leaves the typed text in
    // place.
    FillNames(name);
    return true;
}

void CL1TickerDlg::OnCommit()
{
    // The name is cut to kMaxName here because committing does not go through SaveList and its
    // check. The symbols are not stored by this method.
    m_name =
        Trimmed(m_names->currentText().toLatin1().toStdString()).substr(0, L1TickerModel::kMaxName);
    // Only the two low bits are replaced. With flags 14, horizontal ticked and vertical not, 14 &
    // ~3 is 12 and the result is 13.
    m_settings.flags =
        (m_settings.flags & ~3) | (m_horz->isChecked() ? 1 : 0) | (m_vert->isChecked() ? 2 : 0);
    m_settings.up = m_up->GetColor();
    m_settings.down = m_down->GetColor();
    m_settings.back = m_back->GetColor();
    m_settings.font = m_font->GetFontDesc();
}

CColorSwatch* CL1TickerDlg::GetSwatch(int id) const
{
    switch (id)
    {
    case IDC_UP:
        return m_up;
    case IDC_DOWN:
        return m_down;
    case IDC_BACK:
        return m_back;
    default:
        return nullptr;
    }
}

QCheckBox* CL1TickerDlg::GetCheck(int id) const
{
    return id == IDC_HORZ_LINES ? m_horz : id == IDC_VERT_LINES ? m_vert : nullptr;
}
