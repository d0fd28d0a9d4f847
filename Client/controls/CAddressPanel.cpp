/*
 * Fits the shared contact panel and edit form to st_Address. A table ties each form field to its
 * bytes in the record that Record() exposes. The address goes from panel to form in RefillDialog
 * and comes back through Commit and SetAddress.
 */
#include "CAddressPanel.h"

#include <QPainter>

#include <cstddef>

namespace {

std::vector<controls::ContactField> AddressForm()
{
    using F = controls::ContactField;
    // Each row's offset and size must name the same member. The hex values are distinct single
    // bits, all within 16 bits like RecvMask.
    return {
        {1090, "Address", offsetof(st_Address, Street), sizeof(st_Address::Street), 49, 49, 0x10},
        {1091, "City", offsetof(st_Address, City), sizeof(st_Address::City), 19, 19, 0x20},
        {1092, "State", offsetof(st_Address, State), sizeof(st_Address::State), 11, 11, 0x40},
        {1093, "Zip", offsetof(st_Address, Zip), sizeof(st_Address::Zip), 7, 7, 0x80},
        {1094, "Country", offsetof(st_Address, Country), sizeof(st_Address::Country), 19, 19, 0x100,
         F::Combo},
        {1095, "Phone", offsetof(st_Address, Phone), sizeof(st_Address::Phone), 49, 49, 0x4},
        {1096, "Fax", offsetof(st_Address, Fax), sizeof(st_Address::Fax), 49, 49, 0x8},
        {1042, "", offsetof(st_Address, AddrNote), sizeof(st_Address::AddrNote), 255, 255, 0x1000,
         F::MultiLine},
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

CAddressEditDlg::CAddressEditDlg(CAddressPanel* panel)
    : ContactEditDlg(panel, 1089, AddressForm()), m_panel(panel)
{
}

void CAddressEditDlg::Commit()
{
    m_panel->SetAddress(m_address);
}

CAddressPanel::CAddressPanel() : ContactPanel(HousePicture()) {}

void CAddressPanel::SetAddress(const st_Address& address)
{
    m_address = address;
    Changed();
}

void CAddressPanel::RefillDialog()
{
    // The cast relies on m_dialog holding what NewDialog made.
    auto* dialog = static_cast<CAddressEditDlg*>(m_dialog.data());
    dialog->Address() = m_address;
    dialog->FillForm();
}
