#pragma once

#include "ContactPanel.h"

#include <cstdint>
#include <string>

// The fields of an address record that the address panel shows and edits, with the record's
// byte sizes; the record fills it and takes it back. mask collects the changed fields.
struct AddressFields
{
    std::uint16_t mask = 0;
    std::int32_t ownerId = 0;
    char phone[50] = {};   // 0x4
    char fax[50] = {};     // 0x8
    char street[50] = {};  // 0x10
    char city[20] = {};    // 0x20
    char state[12] = {};   // 0x40
    char zip[8] = {};      // 0x80
    char country[20] = {}; // 0x100
    std::int32_t created = 0;
    std::int32_t modified = 0;
    char note[256] = {}; // 0x1000

    // "street city state zip"
    std::string Text() const;
};

class CAddressPanel;

// The address panel's edit form, with its own copy of the address.
class CAddressEditDlg : public controls::ContactEditDlg
{
public:
    explicit CAddressEditDlg(CAddressPanel* panel);
    AddressFields& Address() { return m_address; }

protected:
    char* Record() override { return reinterpret_cast<char*>(&m_address); }
    std::uint16_t& Mask() override { return m_address.mask; }
    std::int32_t OwnerId() override { return m_address.ownerId; }
    std::int32_t Created() override { return m_address.created; }
    std::int32_t Modified() override { return m_address.modified; }
    void Commit() override;

private:
    CAddressPanel* m_panel;
    AddressFields m_address;
};

// Shows an account's or trader's postal address and lets the user edit it.
class CAddressPanel : public controls::ContactPanel
{
public:
    CAddressPanel();

    void SetAddress(const AddressFields& address);
    void GetAddress(AddressFields& address) const { address = m_address; }

protected:
    std::string Text() const override { return m_address.Text(); }
    controls::ContactEditDlg* NewDialog() override { return new CAddressEditDlg(this); }
    void RefillDialog() override;

private:
    AddressFields m_address;
};
