#pragma once

#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The postal and phone address of an account or trader; field i answers to bit i of its 16-bit
// field mask (bit 9 has no field). Stored addresses live in one list, newest first, owned by
// this module; GUI thread.
struct st_Address : core::FieldRecord<st_Address>
{
    std::uint16_t RecvMask; // the fields the server has sent; all ones in a new address
    std::int32_t OwnerId;   // the account or trader it belongs to
    std::int32_t BranchId;
    char Phone[50];
    char Fax[50];
    char Street[50];
    char City[20];
    char State[12];
    char Zip[8];
    char Country[20];
    std::int32_t AddrInt10;
    std::int32_t AddrInt11;
    char AddrNote[256];

    static const core::RecordFields& Fields();

    // Copies the fields of mask and always the received-field mask.
    void CopyFields(const st_Address& other, std::uint32_t mask);
    void Copy(const st_Address& other) { *this = other; }
    // Reads the mask and its fields; the mask becomes the received-field mask. The mask read;
    // 0 when it was 0 or the packet ran short.
    template <class Packet> std::uint32_t Decode(Packet& pkt)
    {
        std::uint32_t mask = 0;
        if (!Fields().Decode(this, pkt, mask))
            return 0;
        RecvMask = static_cast<std::uint16_t>(mask);
        return mask;
    }
    // The received-field mask with bit 0 set, then the owner id and the fields of its bits.
    template <class Packet> int Encode(Packet& pkt) const
    {
        Fields().Encode(this, pkt, RecvMask | 1u);
        return 1;
    }
    // Copies the stored address of that owner, or clears this one and sets the owner.
    void Load(std::int32_t ownerId);
    // "street city state zip".
    std::string GetText() const;
};

static_assert(std::is_standard_layout_v<st_Address> && std::is_trivially_copyable_v<st_Address>);

// The holder name of an account or trader; field i answers to bit i of its 16-bit field mask.
// Stored persons live in one list, newest first, owned by this module; GUI thread.
struct st_Person : core::FieldRecord<st_Person>
{
    std::uint16_t RecvMask; // the fields the server has sent; all ones in a new person
    std::int32_t OwnerId;
    std::int32_t BranchId;
    std::uint8_t TypeLetter; // 0: no holder
    char Title[21];
    char Company[51];
    char FirstName[21];
    char MiddleInit[3];
    char LastName[25];
    char SSN[31];
    char Phone[50];
    char Email[50];
    std::int32_t PersonInt11;
    std::int32_t PersonInt12;
    char PersonNote[255];

    static const core::RecordFields& Fields();

    // With bit 15 also the received-field mask.
    void CopyFields(const st_Person& other, std::uint32_t mask);
    // Reads the mask and, when it is not 0, its fields; the mask becomes the received-field
    // mask. The mask read; 0 when the packet ran short.
    template <class Packet> std::uint32_t Decode(Packet& pkt)
    {
        std::uint32_t mask = 0;
        if (!Fields().Decode(this, pkt, mask))
            return 0;
        RecvMask = static_cast<std::uint16_t>(mask);
        return mask;
    }
    // The mask with bit 0 set, then the owner id and the fields of the mask.
    template <class Packet> int Encode(Packet& pkt, std::uint32_t mask) const
    {
        Fields().Encode(this, pkt, mask | 1);
        return 1;
    }
    void Load(std::int32_t ownerId);
    // "" without a holder; else "T, company", "T, first middle last" or "T, first last".
    std::string GetText() const;
};

static_assert(std::is_standard_layout_v<st_Person> && std::is_trivially_copyable_v<st_Person>);

st_Address* GetAddress(std::int32_t ownerId);
// A cleared address of that owner with every field marked received, at the head of the list.
st_Address* NewAddress(std::int32_t ownerId);
// Files a decoded address: the one of its owner (made when missing) takes the fields of mask.
st_Address* StoreAddress(const st_Address& decoded, std::uint32_t mask);
st_Person* GetPerson(std::int32_t ownerId);
st_Person* NewPerson(std::int32_t ownerId);
// Files a decoded person; nothing for a zero mask. Returns the stored person or null.
st_Person* StorePerson(const st_Person& decoded, std::uint32_t mask);
// Delete every stored address, or person, and empty the list; 1.
int FreeAddresses();
int FreePersons();
