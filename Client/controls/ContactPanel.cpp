/*
 * Draws a contact record as a strip and edits it in a floating form. A press creates the form if
 * there is none, refills it and shows it below the strip; the following release deletes it unless
 * the pointer is over it. The form works from a field table: the constructor makes a control per
 * entry, FillForm loads them from the record's bytes, and OnOK reads them back, sets the mask bits
 * of changed fields and calls Commit.
 */
#include "ContactPanel.h"

#include "CDC.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace controls {

namespace {

QString Latin1(const char* text)
{
    return QString::fromLatin1(text);
}

QString ControlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
    {
        return edit->text();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(control))
    {
        return combo->currentText();
    }
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(control))
    {
        return multi->toPlainText();
    }
    return {};
}

} // namespace

// The smallest of three bounds wins: with size 8, limit 20 and a 10-character text, 7 bytes are
// copied and the terminator goes to field[7]. A negative limit counts as 0, and size 0 returns
// first because size - 1 would wrap round. Bytes behind the terminator keep their old values.
void CopyField(char* field, std::size_t size, const QString& text, int limit)
{
    if (size == 0)
    {
        return;
    }
    QByteArray bytes = text.toLatin1();
    std::size_t n = std::min({static_cast<std::size_t>(bytes.size()),
                              static_cast<std::size_t>(std::max(limit, 0)), size - 1});
    std::memcpy(field, bytes.constData(), n);
    field[n] = '\0';
}

// Leaves the controls empty: Record and the other accessors are pure virtual here and cannot be
// reached until the derived object is built, so FillForm has to be called later.
ContactEditDlg::ContactEditDlg(QWidget* panel, int idControl, std::vector<ContactField> fields)
    : BodyDragDialog(panel, Qt::Tool | Qt::FramelessWindowHint), m_fields(std::move(fields)),
      m_id(new QLineEdit(this)), m_times(new QLabel(this)), m_form(new QFormLayout)
{
    setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    m_id->setReadOnly(true);
    AddControl(idControl, "ID", m_id);
    for (const ContactField& f : m_fields)
    {
        QWidget* control = nullptr;
        if (f.kind == ContactField::Combo)
        {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            // The combo box has a line edit only after setEditable(true).
            combo->lineEdit()->setMaxLength(f.inputLimit);
            control = combo;
        }
        else if (f.kind == ContactField::MultiLine)
        {
            // QPlainTextEdit has no length limit to set, so inputLimit goes unused here and the
            // text is cut when ReadForm copies it.
            control = new QPlainTextEdit(this);
        }
        else
        {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(f.inputLimit);
            control = edit;
        }
        AddControl(f.id, f.label, control);
    }
    SetDlgCtrlID(m_times, kTimesId);
    layout->addWidget(m_times);
    auto* buttons = new QHBoxLayout;
    // "New", "Search" and "Delete" have no action of their own.
    for (const char* name : {"New", "Search", "Delete"})
    {
        buttons->addWidget(new QPushButton(name, this));
    }
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    SetDlgCtrlID(ok, 1);
    SetDlgCtrlID(cancel, 2);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { hide(); });
}

void ContactEditDlg::AddControl(int id, const char* label, QWidget* control)
{
    SetDlgCtrlID(control, id);
    m_controls.emplace_back(id, control);
    m_form->addRow(label, control);
}

QWidget* ContactEditDlg::Control(int id) const
{
    for (auto [controlId, control] : m_controls)
    {
        if (controlId == id)
        {
            return control;
        }
    }
    // The times label is not in m_controls, so its id is answered separately.
    return id == kTimesId ? m_times : nullptr;
}

void ContactEditDlg::FillForm()
{
    m_id->setText(OwnerId() == 0 ? QString("New") : QString::number(OwnerId()));
    const char* record = Record();
    for (const ContactField& f : m_fields)
    {
        QWidget* control = Control(f.id);
        // Reads up to the first zero byte, so the field must be terminated within its size.
        QString text = Latin1(record + f.offset);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
        {
            edit->setText(text);
        }
        else if (auto* combo = qobject_cast<QComboBox*>(control))
        {
            combo->setEditText(text);
        }
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(control))
        {
            multi->setPlainText(text);
        }
    }
    std::string times;
    if (Created() != 0)
    {
        times = "Create:" + ContactPanel::FmtTime(Created()) + " ";
    }
    if (Modified() != 0)
    {
        times += "Modify:" + ContactPanel::FmtTime(Modified()) + " ";
    }
    m_times->setText(QString::fromStdString(times));
    FillExtra();
}

// Compares as strings, so bytes behind the terminator do not mark a field as changed. When "Anna"
// becomes "Ann" in an 8-byte field, the zero-filled buffer replaces the 8 bytes whole, leaving no
// trace of the old tail, and the field's bit is added to those already in the mask.
void ContactEditDlg::ReadForm()
{
    char* record = Record();
    for (const ContactField& f : m_fields)
    {
        std::vector<char> read(f.size, '\0');
        CopyField(read.data(), f.size, ControlText(Control(f.id)), f.readLimit);
        if (std::strcmp(read.data(), record + f.offset) != 0)
        {
            std::memcpy(record + f.offset, read.data(), f.size);
            Mask() |= f.bit;
        }
    }
    ReadExtra();
}

void ContactEditDlg::OnOK()
{
    ReadForm();
    Commit();
    hide();
}

ContactPanel::ContactPanel(QPixmap picture) : m_picture(std::move(picture))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::ToQColor(GetSysColor(COLOR_BTNFACE)));
    setPalette(pal);
}

ContactPanel::~ContactPanel()
{
    delete m_dialog;
}

int ContactPanel::CreateFromDlgItem(int id, QWidget* parent)
{
    return ReplaceDlgItem(parent, id, this) ? 1 : 0;
}

std::string ContactPanel::FmtTime(std::int32_t t)
{
    return GetSystem().GetServerClock().FmtDateTime(t);
}

void ContactPanel::Changed()
{
    update();
    if (m_dialog != nullptr)
    {
        RefillDialog();
    }
}

void ContactPanel::Paint(CDC& dc) const
{
    dc.DrawPixmap(CPoint(0, 1), m_picture);
    CRect field(m_picture.width(), 0, width(), height());
    dc.FillRect(field, RGB(230, 230, 230));
    field.DeflateRect(1, 1);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(Text(), &field, DT_WORDBREAK | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
}

void ContactPanel::OnLButtonDown()
{
    m_pressed = true;
    if (m_dialog == nullptr)
    {
        m_dialog = NewDialog();
    }
    // Every opening starts from the panel's record, so edits of a cancelled form are gone.
    RefillDialog();
    // Sized after the refill, so the new contents count; the panel's lower left corner becomes the
    // form's top left.
    m_dialog->adjustSize();
    m_dialog->move(mapToGlobal(QPoint(0, height())));
    m_dialog->show();
}

// Qt delivers the release to the widget that took the press, even when the pointer has left it.
// With a strip 20 pixels high the form begins at y 20: a release at y 10 is outside its frame and
// deletes it, one at y 30 over the form keeps it.
void ContactPanel::OnLButtonUp(QPoint globalPoint)
{
    if (!m_pressed)
    {
        return;
    }
    m_pressed = false;
    if (m_dialog != nullptr && !m_dialog->frameGeometry().contains(globalPoint))
    {
        // Clears the QPointer too, so the next press builds a new form.
        delete m_dialog;
    }
}

void ContactPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void ContactPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonDown();
    }
}

void ContactPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonUp(event->globalPosition().toPoint());
    }
}

} // namespace controls
