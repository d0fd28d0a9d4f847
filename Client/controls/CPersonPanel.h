#pragma once

#include "ContactPanel.h"
#include "st_Person.h"

#include <string>

class CPersonPanel;
class QComboBox;

// The person panel's edit form, with its own copy of the person.
class CPersonEditDlg : public controls::ContactEditDlg
{
public:
    static constexpr int kTypeId = 1104;
    static constexpr int kTitleId = 1101;
    // The type letter's bit in the person's field mask.
    static constexpr std::uint16_t kTypeBit = 0x4;

    explicit CPersonEditDlg(CPersonPanel* panel);
    st_Person& Person() { return m_person; }

protected:
    char* Record() override { return reinterpret_cast<char*>(&m_person); }
    std::uint16_t& Mask() override { return m_person.RecvMask; }
    std::int32_t OwnerId() override { return m_person.OwnerId; }
    std::int32_t Created() override { return m_person.PersonInt11; }
    std::int32_t Modified() override { return m_person.PersonInt12; }
    void Commit() override;
    void FillExtra() override;
    void ReadExtra() override;

private:
    CPersonPanel* m_panel;
    st_Person m_person{};
    QComboBox* m_type;
};

// Shows an account holder or contact person and lets the user edit it; the person's field
// mask comes back with the fields the user changed.
class CPersonPanel : public controls::ContactPanel
{
public:
    CPersonPanel();

    void SetPerson(const st_Person& person);
    void GetPerson(st_Person& person) const { person = m_person; }

protected:
    std::string Text() const override { return m_person.GetText(); }
    controls::ContactEditDlg* NewDialog() override { return new CPersonEditDlg(this); }
    void RefillDialog() override;

private:
    st_Person m_person{};
};
