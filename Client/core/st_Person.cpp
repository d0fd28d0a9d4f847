/*
 * Keeps the addresses and holder names of accounts and traders in two lists, looked up by owner
 * id. A field table for each type ties its members to mask bits, and decoding, encoding and
 * partial copies all go by it. The Store functions find or make the owner's record and merge in
 * the fields the mask names. The Get, New and Store functions return pointers to the stored
 * records themselves, which must not be used after the matching Free call.
 */
#include "st_Person.h"

#include "RecordStore.h"

#include <iterator>

namespace {

// A field's place here is its bit, so the order must not change: City is at index 5 and answers to
// 0x20. NoField keeps bit 9 occupied; without it the last three fields would each slip down one
// bit.
constexpr core::Field kAddressFields[] = {
    RECORD_FIELD(st_Address, OwnerId),   RECORD_FIELD(st_Address, BranchId),
    RECORD_FIELD(st_Address, Phone),     RECORD_FIELD(st_Address, Fax),
    RECORD_FIELD(st_Address, Street),    RECORD_FIELD(st_Address, City),
    RECORD_FIELD(st_Address, State),     RECORD_FIELD(st_Address, Zip),
    RECORD_FIELD(st_Address, Country),   core::NoField(),
    RECORD_FIELD(st_Address, AddrInt10), RECORD_FIELD(st_Address, AddrInt11),
    RECORD_FIELD(st_Address, AddrNote),
};
static_assert(std::size(kAddressFields) == 13);
constexpr core::RecordFields kAddressTable(kAddressFields, 16);

constexpr core::Field kPersonFields[] = {
    RECORD_FIELD(st_Person, OwnerId),     RECORD_FIELD(st_Person, BranchId),
    RECORD_FIELD(st_Person, TypeLetter),  RECORD_FIELD(st_Person, Title),
    RECORD_FIELD(st_Person, Company),     RECORD_FIELD(st_Person, FirstName),
    RECORD_FIELD(st_Person, MiddleInit),  RECORD_FIELD(st_Person, LastName),
    RECORD_FIELD(st_Person, SSN),         RECORD_FIELD(st_Person, Phone),
    RECORD_FIELD(st_Person, Email),       RECORD_FIELD(st_Person, PersonInt11),
    RECORD_FIELD(st_Person, PersonInt12), RECORD_FIELD(st_Person, PersonNote),
};
static_assert(std::size(kPersonFields) == 14);
constexpr core::RecordFields kPersonTable(kPersonFields, 16);

core::RecordChain<st_Address> g_addresses;
core::RecordChain<st_Person> g_persons;

} // namespace

const core::RecordFields& st_Address::Fields()
{
    return kAddressTable;
}

void st_Address::CopyFields(const st_Address& other, std::uint32_t mask)
{
    kAddressTable.CopyFields(this, &other, mask);
    RecvMask = other.RecvMask;
}

void st_Address::Load(std::int32_t ownerId)
{
    // A hit copies the whole record, RecvMask included. On a miss nothing is added to the list,
    // and the owner id is set after Clear so that it is not wiped.
    if (const st_Address* stored = GetAddress(ownerId))
    {
        *this = *stored;
        return;
    }
    Clear();
    OwnerId = ownerId;
}

std::string st_Address::GetText() const
{
    // Empty parts keep their spaces, so an address with all four empty gives three spaces.
    return std::string(Street) + ' ' + City + ' ' + State + ' ' + Zip;
}

const core::RecordFields& st_Person::Fields()
{
    return kPersonTable;
}

void st_Person::CopyFields(const st_Person& other, std::uint32_t mask)
{
    kPersonTable.CopyFields(this, &other, mask);
    // No field in the table uses bit 15, so it is free to stand for RecvMask. A mask of 0x8020
    // copies FirstName and RecvMask; 0x20 copies FirstName and leaves RecvMask alone.
    if (mask & 0x8000)
        RecvMask = other.RecvMask;
}

void st_Person::Load(std::int32_t ownerId)
{
    if (const st_Person* stored = GetPerson(ownerId))
    {
        *this = *stored;
        return;
    }
    Clear();
    OwnerId = ownerId;
}

std::string st_Person::GetText() const
{
    if (TypeLetter == 0)
        return {};
    std::string text(1, static_cast<char>(TypeLetter));
    text += ", ";
    // A company name wins over the personal names, even when both are filled.
    if (Company[0])
        return text + Company;
    if (MiddleInit[0])
        return text + FirstName + ' ' + MiddleInit + ' ' + LastName;
    return text + FirstName + ' ' + LastName;
}

st_Address* GetAddress(std::int32_t ownerId)
{
    return g_addresses.Find([ownerId](const st_Address& a) { return a.OwnerId == ownerId; });
}

// Does not look for an existing record of the owner; StoreAddress calls GetAddress first to avoid
// a second one.
st_Address* NewAddress(std::int32_t ownerId)
{
    st_Address* address = g_addresses.AddHead();
    address->OwnerId = ownerId;
    address->RecvMask = 0xFFFF;
    return address;
}

st_Address* StoreAddress(const st_Address& decoded, std::uint32_t mask)
{
    st_Address* stored = GetAddress(decoded.OwnerId);
    if (!stored)
        stored = NewAddress(decoded.OwnerId);
    // CopyFields replaces the 0xFFFF set by NewAddress with the decoded mask. A mask of 0 still
    // makes the record, unlike in StorePerson.
    stored->CopyFields(decoded, mask);
    return stored;
}

st_Person* GetPerson(std::int32_t ownerId)
{
    return g_persons.Find([ownerId](const st_Person& p) { return p.OwnerId == ownerId; });
}

st_Person* NewPerson(std::int32_t ownerId)
{
    st_Person* person = g_persons.AddHead();
    person->OwnerId = ownerId;
    person->RecvMask = 0xFFFF;
    return person;
}

st_Person* StorePerson(const st_Person& decoded, std::uint32_t mask)
{
    if (mask == 0)
        return nullptr;
    st_Person* stored = GetPerson(decoded.OwnerId);
    if (!stored)
        stored = NewPerson(decoded.OwnerId);
    // A new person keeps RecvMask at 0xFFFF unless the mask has bit 15.
    stored->CopyFields(decoded, mask);
    return stored;
}

int FreeAddresses()
{
    g_addresses.FreeAll();
    return 1;
}

int FreePersons()
{
    g_persons.FreeAll();
    return 1;
}
