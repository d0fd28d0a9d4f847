#include "CAddressPanel.h"

#include <QPainter>

#include <cstddef>

namespace {

std::vector<controls::ContactField> AddressForm()
{
    using F = controls::ContactField;
    return {
        {1090, "Address", offsetof(AddressFields, street), 50, 49, 49, 0x10},
        {1091, "City", offsetof(AddressFields, city), 20, 19, 19, 0x20},
        {1092, "State", offsetof(AddressFields, state), 12, 11, 11, 0x40},
        {1093, "Zip", offsetof(AddressFields, zip), 8, 7, 7, 0x80},
        {1094, "Country", offsetof(AddressFields, country), 20, 19, 19, 0x100, F::Combo},
        {1095, "Phone", offsetof(AddressFields, phone), 50, 49, 49, 0x4},
        {1096, "Fax", offsetof(AddressFields, fax), 50, 49, 49, 0x8},
        {1042, "", offsetof(AddressFields, note), 256, 255, 255, 0x1000, F::MultiLine},
    };
}

QPixmap HousePicture()
{
    QPixmap picture(16, 14);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::darkBlue);
    p.drawPolygon(QPolygon({QPoint(1, 6), QPoint(8, 0), QPoint(15, 6)}));
    p.drawRect(3, 6, 10, 7);
    p.fillRect(7, 9, 3, 4, Qt::darkBlue);
    return picture;
}

} // namespace

std::string AddressFields::Text() const
{
    return std::string(street) + " " + city + " " + state + " " + zip;
}

CAddressEditDlg::CAddressEditDlg(CAddressPanel* panel)
    : ContactEditDlg(panel, 1089, AddressForm()), m_panel(panel)
{
}

void CAddressEditDlg::Commit()
{
    m_panel->SetAddress(m_address);
}

CAddressPanel::CAddressPanel() : ContactPanel(HousePicture()) {}

void CAddressPanel::SetAddress(const AddressFields& address)
{
    m_address = address;
    Changed();
}

void CAddressPanel::RefillDialog()
{
    auto* dialog = static_cast<CAddressEditDlg*>(m_dialog.data());
    dialog->Address() = m_address;
    dialog->FillForm();
}
