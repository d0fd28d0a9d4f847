/*
 * Holds a person and two addresses for editing and works out which of them have to be sent with
 * their owner. Edits are tracked in each record's RecvMask, which starts at zero after loading.
 * Moving parts to a branch also sets a mark, so TakeBranch has to run before EditedBits for the
 * moved parts to be counted.
 */
#include "OwnerParts.h"

#include "COrderSession.h"

OwnerParts OwnerParts::Load(std::int32_t personId, std::int32_t address1Id, std::int32_t address2Id)
{
    OwnerParts parts;
    parts.person.Load(personId);
    parts.address1.Load(address1Id);
    parts.address2.Load(address2Id);
    // Reset after the loads, so marks left by loading do not pass for edits.
    parts.person.RecvMask = 0;
    parts.address1.RecvMask = 0;
    parts.address2.RecvMask = 0;
    return parts;
}

std::uint32_t OwnerParts::EditedBits(std::uint32_t personBit, std::uint32_t address1Bit,
                                     std::uint32_t address2Bit) const
{
    std::uint32_t bits = 0;
    if (PartEdited(person.RecvMask))
        bits |= personBit;
    if (PartEdited(address1.RecvMask))
        bits |= address1Bit;
    if (PartEdited(address2.RecvMask))
        bits |= address2Bit;
    return bits;
}

void OwnerParts::TakeBranch(std::int32_t branchId)
{
    TakeOwnerBranch(branchId, person, {&address1, &address2});
}

bool PartEdited(std::uint16_t recvMask)
{
    // Bit 0 is the owner id and does not count: 0x1 gives false, 0x3 gives true.
    return (recvMask & ~1u) != 0;
}

void TakeOwnerBranch(std::int32_t branchId, st_Person& person,
                     std::initializer_list<st_Address*> addresses)
{
    // A part already on the branch is left unmarked, so it is not sent for nothing.
    if (person.BranchId != branchId)
    {
        person.BranchId = branchId;
        person.RecvMask |= 2;
    }
    for (st_Address* address : addresses)
    {
        if (address->BranchId != branchId)
        {
            address->BranchId = branchId;
            address->RecvMask |= 2;
        }
    }
}

std::string PersonText(std::int32_t personId, bool ask)
{
    const st_Person* person = COrderSession().FindPerson(personId, ask ? 1 : 0);
    return person ? person->GetText() : std::to_string(personId);
}

std::string AddressText(std::int32_t addressId, bool ask)
{
    const st_Address* address = COrderSession().FindAddress(addressId, ask ? 1 : 0);
    return address ? address->GetText() : std::to_string(addressId);
}
