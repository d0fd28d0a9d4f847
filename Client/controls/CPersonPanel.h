#pragma once

#include "ContactPanel.h"

#include <cstdint>
#include <string>

class QComboBox;

// The fields of a person (account holder or contact) record that the person panel shows and
// edits, with the record's byte sizes; mask collects the changed fields.
struct PersonFields
{
    std::uint16_t mask = 0;
    std::int32_t ownerId = 0;
    char type = 0;         // 0x4; 0 = no holder
    char title[21] = {};   // 0x8
    char company[51] = {}; // 0x10
    char first[21] = {};   // 0x20
    char middle[3] = {};   // 0x40
    char last[25] = {};    // 0x80
    char ssn[31] = {};     // 0x100
    char phone[50] = {};   // 0x200
    char email[50] = {};   // 0x400
    std::int32_t created = 0;
    std::int32_t modified = 0;
    char note[255] = {}; // 0x2000

    // "T, company", "T, first middle last" or "T, first last"; empty without a type letter.
    std::string Text() const;
};

class CPersonPanel;

// The person panel's edit form, with its own copy of the person.
class CPersonEditDlg : public controls::ContactEditDlg
{
public:
    static constexpr int kTypeId = 1104;
    static constexpr int kTitleId = 1101;

    explicit CPersonEditDlg(CPersonPanel* panel);
    PersonFields& Person() { return m_person; }

protected:
    char* Record() override { return reinterpret_cast<char*>(&m_person); }
    std::uint16_t& Mask() override { return m_person.mask; }
    std::int32_t OwnerId() override { return m_person.ownerId; }
    std::int32_t Created() override { return m_person.created; }
    std::int32_t Modified() override { return m_person.modified; }
    void Commit() override;
    void FillExtra() override;
    void ReadExtra() override;

private:
    CPersonPanel* m_panel;
    PersonFields m_person;
    QComboBox* m_type;
};

// Shows an account holder or contact person and lets the user edit it.
class CPersonPanel : public controls::ContactPanel
{
public:
    CPersonPanel();

    void SetPerson(const PersonFields& person);
    void GetPerson(PersonFields& person) const { person = m_person; }

protected:
    std::string Text() const override { return m_person.Text(); }
    controls::ContactEditDlg* NewDialog() override { return new CPersonEditDlg(this); }
    void RefillDialog() override;

private:
    PersonFields m_person;
};
