#pragma once

#include "ContactPanel.h"
#include "st_Person.h"

#include <string>

class CAddressPanel;

// The address panel's edit form, with its own copy of the address.
class CAddressEditDlg : public controls::ContactEditDlg
{
public:
    explicit CAddressEditDlg(CAddressPanel* panel);
    st_Address& Address() { return m_address; }

protected:
    char* Record() override { return reinterpret_cast<char*>(&m_address); }
    std::uint16_t& Mask() override { return m_address.RecvMask; }
    std::int32_t OwnerId() override { return m_address.OwnerId; }
    std::int32_t Created() override { return m_address.AddrInt10; }
    std::int32_t Modified() override { return m_address.AddrInt11; }
    void Commit() override;

private:
    CAddressPanel* m_panel;
    st_Address m_address{};
};

// Shows an account's or trader's postal address and lets the user edit it; the address's
// field mask comes back with the fields the user changed.
class CAddressPanel : public controls::ContactPanel
{
public:
    CAddressPanel();

    void SetAddress(const st_Address& address);
    void GetAddress(st_Address& address) const { address = m_address; }

protected:
    std::string Text() const override { return m_address.GetText(); }
    controls::ContactEditDlg* NewDialog() override { return new CAddressEditDlg(this); }
    void RefillDialog() override;

private:
    st_Address m_address{};
};
