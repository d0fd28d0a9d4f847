#pragma once
// The person and the two addresses an account or a trader owns, as the record editor's panels
// hold them, and the rules every record editor keeps for them: they are loaded with nothing
// marked as edited, an edited one goes out with its record, and they belong to their owner's
// branch. GUI thread.

#include "st_Person.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct OwnerParts
{
    st_Person person{};
    st_Address address1{};
    st_Address address2{};

    // The stored records of those ids (cleared ones of the ids when unknown), with nothing
    // marked as edited, for the panels' edits.
    static OwnerParts Load(std::int32_t personId, std::int32_t address1Id, std::int32_t address2Id);
    // The bits of the parts the panels edited, each part's bit as given.
    std::uint32_t EditedBits(std::uint32_t personBit, std::uint32_t address1Bit,
                             std::uint32_t address2Bit) const;
    // The person and both addresses take the owner's branch.
    void TakeBranch(std::int32_t branchId);
};

// Did a panel edit the record: a field besides the owner id is marked?
bool PartEdited(std::uint16_t recvMask);
// The person and addresses belong to their owner's branch: each on another branch moves to
// it, with its branch field (bit 0x2, the same in both records) marked to be sent.
void TakeOwnerBranch(std::int32_t branchId, st_Person& person,
                     std::initializer_list<st_Address*> addresses);
// A list cell of an owner's person or address: its text, or its id while the record is not
// known (ask: the lookup may ask the server for it).
std::string PersonText(std::int32_t personId, bool ask);
std::string AddressText(std::int32_t addressId, bool ask);
