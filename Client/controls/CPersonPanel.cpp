/*
 * Builds the edit form for one person and ties it to the panel that shows that person. A table
 * describes the form's plain fields as offsets into st_Person; the type letter has a combo box of
 * its own and is filled and read back by the two Extra methods. The person exists twice, in the
 * panel and in the dialog: RefillDialog copies it in before the form is filled, and Commit copies
 * it back.
 */
#include "CPersonPanel.h"

#include "DlgItem.h"

#include <QComboBox>
#include <QPainter>

#include <cstddef>

namespace {

// Each row ties a control id and label to one st_Person member, located by offsetof and sizeof,
// and to its own mask bit. A new row needs a bit no other row uses, and not 0x4, which is
// kTypeBit.
std::vector<controls::ContactField> PersonForm()
{
    using F = controls::ContactField;
    return {
        {CPersonEditDlg::kTitleId, "Title", offsetof(st_Person, Title), sizeof(st_Person::Title),
         20, 20, 0x8, F::Combo},
        {1100, "Entity Name", offsetof(st_Person, Company), sizeof(st_Person::Company), 50, 50,
         0x10},
        {1102, "First", offsetof(st_Person, FirstName), sizeof(st_Person::FirstName), 20, 20, 0x20},
        {1082, "Middle", offsetof(st_Person, MiddleInit), sizeof(st_Person::MiddleInit), 2, 2,
         0x40},
        {1103, "Last", offsetof(st_Person, LastName), sizeof(st_Person::LastName), 24, 24, 0x80},
        {1083, "SSN", offsetof(st_Person, SSN), sizeof(st_Person::SSN), 24, 30, 0x100},
        {1084, "Phone", offsetof(st_Person, Phone), sizeof(st_Person::Phone), 49, 49, 0x200},
        {1085, "Email", offsetof(st_Person, Email), sizeof(st_Person::Email), 49, 49, 0x400},
        {1086, "", offsetof(st_Person, PersonNote), sizeof(st_Person::PersonNote), 254, 254, 0x2000,
         F::MultiLine},
    };
}

QPixmap PersonPicture()
{
    QPixmap picture(16, 14);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::darkBlue);
    p.setBrush(Qt::darkBlue);
    p.drawEllipse(5, 0, 6, 6);
    p.drawRoundedRect(2, 7, 12, 7, 3, 3);
    return picture;
}

} // namespace

CPersonEditDlg::CPersonEditDlg(CPersonPanel* panel)
    : ContactEditDlg(panel, 1099, PersonForm()), m_panel(panel), m_type(new QComboBox(this))
{
    m_type->addItems({"I : individual", "C: corporation", "S: sole proprietorship", "P: Partership",
                      "L: LLC(limited liability company)", "T: trust"});
    m_type->setCurrentIndex(-1);
    AddControl(kTypeId, "Type", m_type);
    // This cast holds only while the title row of PersonForm stays an F::Combo.
    auto* title = static_cast<QComboBox*>(Control(kTitleId));
    title->addItems(
        {"Sr.", "Mr.", "Ms.", "Dr.", "President", "Vice President", "Treasurer", "Secretary"});
}

void CPersonEditDlg::FillExtra()
{
    // The entry that begins with the type letter; none when no entry does.
    int match = -1;
    // A letter of 0 means no type: the loop never runs and index -1 clears the selection. 'C'
    // stops at index 1, "C: corporation".
    const char letter = static_cast<char>(m_person.TypeLetter);
    for (int i = 0; i < m_type->count() && match < 0 && letter != 0; ++i)
    {
        if (m_type->itemText(i).startsWith(QChar::fromLatin1(letter)))
        {
            match = i;
        }
    }
    m_type->setCurrentIndex(match);
}

void CPersonEditDlg::ReadExtra()
{
    QString entry = m_type->currentIndex() >= 0 ? m_type->currentText() : QString();
    const auto type = static_cast<std::uint8_t>(entry.isEmpty() ? 0 : entry.at(0).toLatin1());
    // The bit is set only on a real change, and with |= so that bits already in the mask stay.
    if (type != m_person.TypeLetter)
    {
        m_person.TypeLetter = type;
        m_person.RecvMask |= kTypeBit;
    }
}

void CPersonEditDlg::Commit()
{
    m_panel->SetPerson(m_person);
}

CPersonPanel::CPersonPanel() : ContactPanel(PersonPicture()) {}

void CPersonPanel::SetPerson(const st_Person& person)
{
    m_person = person;
    Changed();
}

void CPersonPanel::RefillDialog()
{
    auto* dialog = static_cast<CPersonEditDlg*>(m_dialog.data());
    // The dialog's copy must be replaced before FillForm, or the form would show the person from
    // the last time.
    dialog->Person() = m_person;
    dialog->FillForm();
}
