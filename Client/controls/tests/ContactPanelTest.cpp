/*
 * Tests the address and person panels together with the edit form each one opens. A panel takes
 * the place of a dialog item, opens its form on a mouse press and keeps it open when the button is
 * released inside it. OK reads the controls back into the record and marks the changed fields in
 * RecvMask, while cancel must leave the record alone. The tests follow that round trip from
 * setting a record, through editing, to reading it back or painting it.
 */
#include "CAddressPanel.h"
#include "CPersonPanel.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "RecordingDC.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Puts a panel in place of the placeholder with id 1088, as a dialog would. The panel is a bare
// pointer because the window it is created in takes it over.
template <class Panel> struct Form
{
    QWidget editor;
    Panel* panel = new Panel;

    Form()
    {
        editor.resize(400, 300);
        auto* placeholder = new QWidget(&editor);
        placeholder->setGeometry(10, 10, 200, 18);
        controls::SetDlgCtrlID(placeholder, 1088);
        EXPECT_EQ(panel->CreateFromDlgItem(1088, &editor), 1);
        editor.show();
    }
    // Presses and releases as a user would. The form exists only after the press, so Dialog() can
    // be used for the release point.
    controls::ContactEditDlg* Open()
    {
        panel->OnLButtonDown();
        // Released inside the form: it stays open.
        panel->OnLButtonUp(panel->Dialog()->frameGeometry().center());
        return panel->Dialog();
    }
    // Needs an open or hidden form. Gives null when the control with that id is not a line edit.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(panel->Dialog()->Control(id)); }
};

st_Address SampleAddress()
{
    st_Address a{};
    a.RecvMask = 0x3;
    a.OwnerId = 42;
    std::strcpy(a.Street, "1 Main St");
    std::strcpy(a.City, "Springfield");
    std::strcpy(a.State, "IL");
    std::strcpy(a.Zip, "62701");
    return a;
}

struct PersonTextRow
{
    const char* name;
    char type;
    const char* company;
    const char* middle;
    const char* text;
};

class PersonText : public ::testing::TestWithParam<PersonTextRow>
{
};

} // namespace

// The panel shows the person's own text.
TEST_P(PersonText, ChoosesTheFormByTheFieldsPresent)
{
    st_Person p{};
    p.TypeLetter = static_cast<std::uint8_t>(GetParam().type);
    std::strcpy(p.Company, GetParam().company);
    std::strcpy(p.MiddleInit, GetParam().middle);
    std::strcpy(p.FirstName, "Ann");
    std::strcpy(p.LastName, "Lee");
    Form<CPersonPanel> f;
    f.panel->SetPerson(p);
    RecordingDC dc(CRect(0, 0, 200, 18));
    f.panel->Paint(dc);
    // Joins the drawn pieces, so the check does not depend on how many calls the panel uses to
    // draw its text.
    std::string shown;
    for (const DcRecord& text : dc.Of("text"))
        shown += text.text;
    EXPECT_EQ(shown, GetParam().text);
}

// Without a type letter nothing is drawn, even with a company present. A company wins over the
// person's name and the middle initial.
INSTANTIATE_TEST_SUITE_P(
    Forms, PersonText,
    ::testing::Values(PersonTextRow{"NoTypeLetter", 0, "Acme", "", ""},
                      PersonTextRow{"Company", 'C', "Acme", "B", "C, Acme"},
                      PersonTextRow{"MiddleInitial", 'I', "", "B", "I, Ann B Lee"},
                      PersonTextRow{"FirstAndLast", 'I', "", "", "I, Ann Lee"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AddressPanel, OkMarksOnlyTheChangedFields)
{
    Form<CAddressPanel> f;
    f.panel->SetAddress(SampleAddress());
    f.Open();
    EXPECT_EQ(f.Edit(1089)->text(), "42");
    EXPECT_EQ(f.Edit(1091)->text(), "Springfield");
    EXPECT_EQ(f.Edit(1093)->maxLength(), 7);
    f.Edit(1091)->setText("Chicago");
    f.panel->Dialog()->OnOK();
    EXPECT_FALSE(f.panel->Dialog()->isVisible()) << "hidden, kept for the next press";

    st_Address out{};
    f.panel->GetAddress(out);
    // The two bits already set stay, and the edited city adds 0x20, which gives 0x23.
    EXPECT_EQ(out.RecvMask, 0x3 | 0x20);
    EXPECT_STREQ(out.City, "Chicago");
    EXPECT_STREQ(out.Street, "1 Main St");

    RecordingDC dc(CRect(0, 0, 200, 18));
    f.panel->Paint(dc);
    ASSERT_NE(dc.FindText("1 Main St Chicago IL 62701"), nullptr);
    EXPECT_EQ(dc.Of("fill")[0].rect.left, 16) << "the text field starts after the picture";
}

// Guards the cancelled form: its edits used to stay in the form and reach the record with the
// next OK.
TEST(AddressPanel, ReopeningAfterCancelShowsTheRecordAgain)
{
    Form<CAddressPanel> f;
    f.panel->SetAddress(SampleAddress());
    f.Open();
    f.Edit(1091)->setText("Typo");
    f.panel->Dialog()->reject();
    f.Open();
    EXPECT_EQ(f.Edit(1091)->text(), "Springfield");
    // The form was filled again from the record, so OK finds no difference and adds no bit to the
    // mask.
    f.panel->Dialog()->OnOK();
    st_Address out{};
    f.panel->GetAddress(out);
    EXPECT_EQ(out.RecvMask, 0x3);
}

// Guards the field sizes: a pasted note longer than the record's field, or characters outside
// Latin-1, must fit the fixed byte array with its terminator.
TEST(AddressPanel, ReadsTextsIntoTheirByteFieldsBounded)
{
    Form<CAddressPanel> f;
    st_Address a = SampleAddress();
    // Fills the field up to its last byte, which stays zero from SampleAddress and ends the text.
    std::memset(a.Zip, 'Z', sizeof a.Zip - 1);
    f.panel->SetAddress(a);
    auto* dlg = f.Open();
    qobject_cast<QPlainTextEdit*>(dlg->Control(1042))->setPlainText(QString(400, 'n'));
    qobject_cast<QComboBox*>(dlg->Control(1094))
        ->setEditText(QString::fromUtf8("Espa\u00f1a \u20ac"));
    dlg->OnOK();
    st_Address out{};
    f.panel->GetAddress(out);
    // The 400 characters are cut to 255, which leaves room for the terminator.
    EXPECT_EQ(std::strlen(out.AddrNote), 255u);
    // The n with tilde becomes the single byte 0xF1 and the euro sign, absent from Latin-1, a
    // question mark. The literal is split because the hex escape would otherwise swallow the
    // following "a".
    EXPECT_STREQ(out.Country, "Espa\xf1"
                              "a ?");
    EXPECT_EQ(out.RecvMask, 0x3 | 0x1000 | 0x100);
    EXPECT_EQ(std::string(out.Zip), std::string(7, 'Z'));
}

TEST(AddressPanel, ReleaseOutsideTheFormClosesIt)
{
    Form<CAddressPanel> f;
    f.panel->OnLButtonDown();
    ASSERT_NE(f.panel->Dialog(), nullptr);
    EXPECT_EQ(f.panel->Dialog()->pos(), f.panel->mapToGlobal(QPoint(0, f.panel->height())));
    EXPECT_TRUE(f.panel->IsPressed());
    // The point lies on the panel itself, above the form that opens at its lower edge, so the
    // release counts as outside. Here the form is gone afterwards, whereas OK only hides it.
    f.panel->OnLButtonUp(f.panel->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(f.panel->Dialog(), nullptr);
    EXPECT_FALSE(f.panel->IsPressed());
}

// The times are the server's wall clock, not the machine's.
TEST(AddressPanel, SetAddressRefreshesAnOpenFormWithServerTimes)
{
    CServerClock& clock = GetSystem().GetServerClock();
    // The clock is shared by the whole process, so the test puts this copy back at the end.
    const CServerClock saved = clock;
    // Ties second 1700000000 to 01:13:20 on the server. The modify time is 3600 seconds later and
    // so must read 02:13:20.
    clock.SetServerTime(1700000000, 2023, 11, 15, 1, 13, 20);
    Form<CAddressPanel> f;
    f.Open();
    EXPECT_EQ(f.Edit(1089)->text(), "New");
    st_Address a = SampleAddress();
    a.AddrInt10 = 1700000000;
    a.AddrInt11 = 1700003600;
    f.panel->SetAddress(a);
    EXPECT_EQ(f.Edit(1090)->text(), "1 Main St");
    auto* times = qobject_cast<QLabel*>(f.panel->Dialog()->Control(1097));
    EXPECT_EQ(times->text().toStdString(), "Create:11/15/23 01:13:20 Modify:11/15/23 02:13:20 ");
    clock = saved;
}

TEST(PersonPanel, TypeBoxFollowsTheLetter)
{
    Form<CPersonPanel> f;
    st_Person p{};
    p.TypeLetter = 'X'; // no entry begins with it
    std::strcpy(p.FirstName, "Ann");
    f.panel->SetPerson(p);
    auto* dlg = f.Open();
    auto* type = qobject_cast<QComboBox*>(dlg->Control(CPersonEditDlg::kTypeId));
    EXPECT_EQ(type->currentIndex(), -1);
    dlg->OnOK();
    st_Person out{};
    f.panel->GetPerson(out);
    EXPECT_EQ(out.TypeLetter, 0) << "an empty box clears the letter";
    EXPECT_EQ(out.RecvMask, 0x4);

    // OK only hid the form, so the pointers to it and its type box are still good for the next
    // openings.
    f.Open();
    type->setCurrentIndex(1);
    dlg->OnOK();
    f.panel->GetPerson(out);
    EXPECT_EQ(out.TypeLetter, 'C');
    f.Open();
    EXPECT_EQ(type->currentText(), "C: corporation");
    auto* title = qobject_cast<QComboBox*>(dlg->Control(CPersonEditDlg::kTitleId));
    EXPECT_EQ(title->count(), 8);
    EXPECT_EQ(f.Edit(1083)->maxLength(), 24);
}
