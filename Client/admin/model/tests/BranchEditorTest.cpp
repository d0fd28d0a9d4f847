/*
 * Checks the branch list and the branch editor together, as both follow the records the server
 * announces. A record is stored first, then offered to the list, which adds, updates or drops its
 * row, and to the editor, which takes it only if it belongs to the form shown. Commit goes the
 * other way: it checks the form and sends the branch with its person and address in one packet.
 * The list writes into a text grid, whose rows the tests read back.
 */
#include "BranchEditor.h"

#include "AdminModelFixture.h"
#include "COrderSession.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;
using admintest::TextSink;

class BranchEdit : public AdminModelFixture
{
protected:
    // Runs before the base destructor, which frees the branches but not the persons and addresses.
    ~BranchEdit() override
    {
        FreePersons();
        FreeAddresses();
    }

    // Returns a copy, so a test can change it without touching the store until it is announced.
    static st_Branch Stored(std::int32_t id) { return *GetBranch(id); }
    // Both get the stored copy, not the argument, and the store is up to date before either of
    // them reads it.
    static void Announce(BranchList& list, BranchEditor& editor, const st_Branch& branch)
    {
        const st_Branch* stored = StoreBranch(branch, 0xFFFF);
        list.OnBranchChanged(*stored);
        editor.Take(*stored);
    }

    // Must stay declared before list, which is constructed on it.
    TextSink sink;
    BranchList list{sink};
    BranchEditor editor;
    std::string message;
};

TEST_F(BranchEdit, DeletedBranchesLeaveTheListAndNeverEnterIt)
{
    list.Fill();
    EXPECT_EQ(sink.Ids(), "2,1");
    st_Branch east = Stored(2);
    // Bit 1 of the flags marks a deleted branch: it is set in the 2 here and in the 3 below, but
    // not in the 1 of an open branch.
    east.BranchFlags = 2;
    Announce(list, editor, east);
    EXPECT_EQ(sink.Ids(), "1");
    st_Branch gone{};
    gone.BranchId = 9;
    std::strcpy(gone.BranchCode, "OLD");
    gone.BranchFlags = 3;
    Announce(list, editor, gone);
    EXPECT_EQ(sink.Ids(), "1");
    EXPECT_EQ(list.BranchAt(1), 1);
    // Data rows count from 1, and a row past the last one gives id 0.
    EXPECT_EQ(list.BranchAt(2), 0);
}

TEST_F(BranchEdit, AnUnknownPersonShowsItsIdAndIsAskedForUntilItsRecordArrives)
{
    st_Branch hq = Stored(1);
    hq.BrInt4 = 501;
    list.OnBranchChanged(*StoreBranch(hq, 0xFFFF));
    // The missing person shows as its id 501 and causes the one request. The address id is 0,
    // which is shown as it is and asks for nothing.
    EXPECT_EQ(sink.Dump(), "1|HQ|Head Office|Open|501|0|||");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1110/1"}));

    st_Person person{};
    person.OwnerId = 501;
    person.TypeLetter = 'C';
    std::strcpy(person.Title, "Ms");
    std::strcpy(person.FirstName, "Ann");
    std::strcpy(person.LastName, "Lee");
    list.OnPersonChanged(*StorePerson(person, 0xFFFF));
    EXPECT_EQ(sink.rows.at(0).cells.at(BranchList::kColPerson), person.GetText());
}

TEST_F(BranchEdit, AnOpeningFormTakesTheFirstBranchAndAShownOneOnlyItsOwn)
{
    EXPECT_EQ(editor.FillForm().id, "New");
    // An editor that was neither cleared nor given a branch takes the first one announced, here 2,
    // and then ignores branch 1.
    Announce(list, editor, Stored(2));
    EXPECT_EQ(editor.FillForm().id, "2");
    EXPECT_EQ(editor.FillForm().code, "EST");
    Announce(list, editor, Stored(1));
    EXPECT_EQ(editor.FillForm().id, "2");
}

// Guards the "New" form that any branch another administrator changed overwrote, so that its
// Commit changed that branch instead of adding one.
TEST_F(BranchEdit, ANewFormTakesOnlyTheBranchItAdded)
{
    // The id reads "New" before Clear as well, but only after Clear are the branches of others
    // turned away.
    editor.Clear();
    Announce(list, editor, Stored(1));
    BranchForm form = editor.FillForm();
    EXPECT_EQ(form.id, "New");
    form.code = "NRT";
    form.name = "North Desk";
    ASSERT_EQ(editor.Commit(form, editor.LoadPerson(), editor.LoadAddress(), message),
              BranchEditor::CommitResult::Sent);
    Announce(list, editor, Stored(2));
    EXPECT_EQ(editor.FillForm().id, "New");
    st_Branch added{};
    added.BranchId = 4;
    std::strcpy(added.BranchCode, "NRT");
    std::strcpy(added.BranchName, "North Desk");
    added.BranchFlags = 1;
    // This record has the code and name that were committed, so the form takes it and its new id.
    Announce(list, editor, added);
    EXPECT_EQ(editor.FillForm().id, "4");
}

TEST_F(BranchEdit, CommitSendsOnlyAChangeAndOnlyForAnAdministrator)
{
    editor.Select(1);
    const BranchForm form = editor.FillForm();
    EXPECT_EQ(editor.Commit(form, editor.LoadPerson(), editor.LoadAddress(), message),
              BranchEditor::CommitResult::Unchanged);
    EXPECT_TRUE(link.sent.empty());

    LogOnAs(1);
    BranchForm renamed = form;
    renamed.name = "Head";
    EXPECT_EQ(editor.Commit(renamed, editor.LoadPerson(), editor.LoadAddress(), message),
              BranchEditor::CommitResult::Refused);
    EXPECT_EQ(message, core::kNoAuthorityAdmin);
    EXPECT_TRUE(link.sent.empty());
}

// Fault guarded: "New" with an existing code (or none) made a second branch of that code.
TEST_F(BranchEdit, ABranchNeedsACodeOfItsOwn)
{
    editor.Clear();
    BranchForm form = editor.FillForm();
    form.name = "Second East";
    const std::pair<const char*, const char*> codes[] = {
        {"EST", "Short: EST is the code of another branch"},
        {"", "A new branch needs its Short code."},
        {"E:1", "Short: a code without a colon"}};
    for (const auto& [code, refusal] : codes)
    {
        form.code = code;
        EXPECT_EQ(editor.Commit(form, editor.LoadPerson(), editor.LoadAddress(), message),
                  BranchEditor::CommitResult::Refused);
        EXPECT_EQ(message, refusal);
    }
    EXPECT_TRUE(link.sent.empty());
    // An existing branch keeps its code: the search for duplicates must not count the branch being
    // edited.
    editor.Select(2);
    form = editor.FillForm();
    form.name = "East";
    EXPECT_EQ(editor.Commit(form, editor.LoadPerson(), editor.LoadAddress(), message),
              BranchEditor::CommitResult::Sent)
        << "its own code";
}

// The person and the address each carry the link to their branch under its own field bit.
TEST_F(BranchEdit, CommitWritesTheBranchWithItsPersonAndAddressLinked)
{
    // No person or address is stored under 501 and 601, yet the loaded records carry these ids, as
    // the packet shows.
    st_Branch hq = Stored(1);
    hq.BrInt4 = 501;
    hq.BrInt5 = 601;
    StoreBranch(hq, 0xFFFF);
    editor.Select(1);
    BranchForm form = editor.FillForm();
    form.name = "Head";
    st_Person person = editor.LoadPerson();
    std::strcpy(person.FirstName, "Ann");
    person.RecvMask = 0x20;
    st_Address address = editor.LoadAddress();
    std::strcpy(address.City, "Rome");
    address.RecvMask = 0x20;
    ASSERT_EQ(editor.Commit(form, person, address, message), BranchEditor::CommitResult::Sent)
        << message;
    ASSERT_EQ(link.sent.size(), 1u);
    // In the person's part, 0x20 for the first name is joined by bits 0 and 1, giving 0x23: id 501
    // (F5 01), branch 1, then "Ann". The address follows the same pattern with id 601 (59 02) and
    // "Rome".
    EXPECT_EQ(Hex(link.sent[0]), "2E 00 50 04 02 05 06 01 00 00 00 04 48 65 61 64 "
                                 "23 00 F5 01 00 00 01 00 00 00 03 41 6E 6E "
                                 "23 00 59 02 00 00 01 00 00 00 04 52 6F 6D 65 00");
    // The working branch keeps the bit of the changed name after the commit.
    EXPECT_EQ(editor.Working().RecvMask, 0x4u);
}

} // namespace
