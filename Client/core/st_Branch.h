#pragma once

#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A branch office; field i answers to bit i of its 16-bit field mask. Stored branches live in
// one list, newest first, owned by this module; GUI thread.
struct st_Branch : core::FieldRecord<st_Branch>
{
    std::int32_t BranchId;
    char BranchCode[5];
    char BranchName[50];
    std::int32_t BranchFlags; // bits 0-1: status
    std::int32_t BrInt4;
    std::int32_t BrInt5;
    std::int32_t BrInt6;
    std::int32_t BrInt7;
    char BranchNote[256];
    std::uint32_t RecvMask; // the fields the server has sent

    static const core::RecordFields& Fields();

    // With bit 15 also the received-field mask.
    void CopyFields(const st_Branch& other, std::uint32_t mask);
    // Reads the mask and its fields and adds the mask to the received-field mask. The mask
    // read; 0 when the packet ran short.
    template <class Packet> std::uint32_t Decode(Packet& pkt)
    {
        std::uint32_t mask = 0;
        if (!Fields().Decode(this, pkt, mask))
            return 0;
        RecvMask |= mask;
        return mask;
    }
    // The mask with bit 0 set, then the id and the fields of the mask.
    template <class Packet> int Encode(Packet& pkt, std::uint32_t mask) const
    {
        Fields().Encode(this, pkt, mask | 1);
        return 1;
    }
    // Copies every field of the stored branch of that id, or clears this record.
    void Load(std::int32_t branchId);

    const char* GetStatusText() const;
    int SetStatusText(const char* text);
    bool IsOpen() const { return (BranchFlags & 3) == 1; }
    bool IsDeleted() const { return (BranchFlags & 2) != 0; }
    // "code:name".
    std::string GetText() const;
};

static_assert(std::is_standard_layout_v<st_Branch> && std::is_trivially_copyable_v<st_Branch>);

st_Branch* GetBranch(std::int32_t branchId);
// The branch of that id, or a new cleared one at the head of the list; null for id 0.
st_Branch* GetBranchOrNew(std::int32_t branchId);
// The first branch that is not deleted whose code is the text up to its first ':'.
st_Branch* GetBranchByCode(const char* text);
// The code alone or "code:name"; the id as a number when unknown; empty for id 0.
std::string GetBranchText(std::int32_t branchId, bool codeOnly);
// The entries of a branch combo box: " ", "In House", then "code:name" of every open branch
// in list order. Returns the index to select: the given branch's, or 0 (" ").
int GetBranchComboItems(std::int32_t branchId, std::vector<std::string>& items);
// The code of every branch of the list, in list order.
std::vector<std::string> GetBranchCodes();
// Calls visit for every stored branch in list order (newest first).
void ForEachBranch(const std::function<void(const st_Branch&)>& visit);
// Files a decoded branch: the branch of its id (made when missing) takes the fields of mask.
// Nothing for a zero mask or id 0; returns the stored branch or null.
st_Branch* StoreBranch(const st_Branch& decoded, std::uint32_t mask);
int FreeBranches();
