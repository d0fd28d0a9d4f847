#include "CPersonPanel.h"

#include "DlgItem.h"

#include <QComboBox>
#include <QPainter>

#include <cstddef>

namespace {

std::vector<controls::ContactField> PersonForm()
{
    using F = controls::ContactField;
    return {
        {CPersonEditDlg::kTitleId, "Title", offsetof(PersonFields, title), 21, 20, 20, 0x8,
         F::Combo},
        {1100, "Entity Name", offsetof(PersonFields, company), 51, 50, 50, 0x10},
        {1102, "First", offsetof(PersonFields, first), 21, 20, 20, 0x20},
        {1082, "Middle", offsetof(PersonFields, middle), 3, 2, 2, 0x40},
        {1103, "Last", offsetof(PersonFields, last), 25, 24, 24, 0x80},
        {1083, "SSN", offsetof(PersonFields, ssn), 31, 24, 30, 0x100},
        {1084, "Phone", offsetof(PersonFields, phone), 50, 49, 49, 0x200},
        {1085, "Email", offsetof(PersonFields, email), 50, 49, 49, 0x400},
        {1086, "", offsetof(PersonFields, note), 255, 254, 254, 0x2000, F::MultiLine},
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

std::string PersonFields::Text() const
{
    if (type == 0)
    {
        return {};
    }
    std::string text = std::string(1, type) + ", ";
    if (company[0] != '\0')
    {
        return text + company;
    }
    if (middle[0] != '\0')
    {
        return text + first + " " + middle + " " + last;
    }
    return text + first + " " + last;
}

CPersonEditDlg::CPersonEditDlg(CPersonPanel* panel)
    : ContactEditDlg(panel, 1099, PersonForm()), m_panel(panel), m_type(new QComboBox(this))
{
    m_type->addItems({"I : individual", "C: corporation", "S: sole proprietorship", "P: Partership",
                      "L: LLC(limited liability company)", "T: trust"});
    m_type->setCurrentIndex(-1);
    AddControl(kTypeId, "Type", m_type);
    auto* title = static_cast<QComboBox*>(Control(kTitleId));
    title->addItems(
        {"Sr.", "Mr.", "Ms.", "Dr.", "President", "Vice President", "Treasurer", "Secretary"});
}

void CPersonEditDlg::FillExtra()
{
    // The entry that begins with the type letter; none when no entry does.
    int match = -1;
    for (int i = 0; i < m_type->count() && match < 0 && m_person.type != 0; ++i)
    {
        if (m_type->itemText(i).startsWith(QChar::fromLatin1(m_person.type)))
        {
            match = i;
        }
    }
    m_type->setCurrentIndex(match);
}

void CPersonEditDlg::ReadExtra()
{
    QString entry = m_type->currentIndex() >= 0 ? m_type->currentText() : QString();
    char type = entry.isEmpty() ? 0 : entry.at(0).toLatin1();
    if (type != m_person.type)
    {
        m_person.type = type;
        m_person.mask |= 0x4;
    }
}

void CPersonEditDlg::Commit()
{
    m_panel->SetPerson(m_person);
}

CPersonPanel::CPersonPanel() : ContactPanel(PersonPicture()) {}

void CPersonPanel::SetPerson(const PersonFields& person)
{
    m_person = person;
    Changed();
}

void CPersonPanel::RefillDialog()
{
    auto* dialog = static_cast<CPersonEditDlg*>(m_dialog.data());
    dialog->Person() = m_person;
    dialog->FillForm();
}
