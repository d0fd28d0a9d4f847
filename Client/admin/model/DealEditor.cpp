/*
 * Moves a commission deal between its working record and the texts of a form, and sends it to the
 * order server or asks for its removal. Select, TypeId and OnDealChanged load the working deal
 * from the store, FillForm shows it, and BuildDeal reads the form back before Save or Delete sends
 * anything. Two parallel tables, kParams and kFields, drive the twelve parameters. The path table
 * works on the same deal, so its changed mark is reset whenever the deal is replaced.
 */
#include "DealEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "FileSave.h"
#include "st_Branch.h"
#include "st_Deal.h"
#include "st_Trader.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Row n here and row n of kFields describe the same parameter, and DealForm's checked and values
// use the same index. A row added or moved in one table must move in the other. The label also
// names the field when BuildDeal refuses a number.
const DealParam DealEditor::kParams[DealForm::kParamCount] = {
    {1225, 1227, "Share Limit", st_Deal::kShareLmt, true},
    {1226, 1027, "Share Adj", st_Deal::kShareAdj, false},
    {1080, 1028, "Limt Adj", st_Deal::kLimitAdj, false},
    {1081, 1029, "Mkt Adj", st_Deal::kMktAdj, false},
    {1082, 1030, "Base Share", st_Deal::kBaseShare, true},
    {1083, 1031, "Base Charge", st_Deal::kBaseCharge, false},
    {1084, 1032, "Share Cap", st_Deal::kShareCap, true},
    {1085, 1033, "Commsion Cap", st_Deal::kCommCap, false},
    {1599, 1600, "Value Adj", st_Deal::kValAdj, false},
    {1087, 1037, "Minium Comm", st_Deal::kMniComm, false},
    {1088, 1039, "Share Cap 1", st_Deal::kShareCap1, true},
    {1228, 1038, "Share Adj 1", st_Deal::kShareAdj1, false},
};

namespace {

// The field of parameter n in the table's order: an integer or a real.
struct Field
{
    // Exactly one of integer and real is set in each row, together with the getter of the same
    // type. Code tests integer and takes real when it is null.
    std::int32_t st_Deal::*integer;
    double st_Deal::*real;
    std::int32_t (st_Deal::*inheritedInt)() const;
    double (st_Deal::*inheritedReal)() const;
};

// Whether a row holds an integer or a real agrees with the integer column of kParams.
const Field kFields[DealForm::kParamCount] = {
    {&st_Deal::sharelmt, nullptr, &st_Deal::GetShareLmt, nullptr},
    {nullptr, &st_Deal::shareadj, nullptr, &st_Deal::GetShareAdj},
    {nullptr, &st_Deal::limitadj, nullptr, &st_Deal::GetLimitAdj},
    {nullptr, &st_Deal::mktadj, nullptr, &st_Deal::GetMktAdj},
    {&st_Deal::baseshare, nullptr, &st_Deal::GetBaseShare, nullptr},
    {nullptr, &st_Deal::basecharge, nullptr, &st_Deal::GetBaseCharge},
    {&st_Deal::sharecap, nullptr, &st_Deal::GetShareCap, nullptr},
    {nullptr, &st_Deal::commcap, nullptr, &st_Deal::GetCommCap},
    {nullptr, &st_Deal::valadj, nullptr, &st_Deal::GetValAdj},
    {nullptr, &st_Deal::mnicomm, nullptr, &st_Deal::GetMniComm},
    {&st_Deal::sharecap1, nullptr, &st_Deal::GetShareCap1, nullptr},
    {nullptr, &st_Deal::shareadj1, nullptr, &st_Deal::GetShareAdj1},
};

// The length is capped because a full field may have no terminating zero.
std::string Text(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

std::string FormatInt(std::int32_t value)
{
    return std::to_string(value);
}

std::string FormatReal(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The target is zeroed and at most size - 1 characters are copied, so the field ends in a zero and
// a longer text is cut.
void CopyText(char* target, std::size_t size, const std::string& text)
{
    std::memset(target, 0, size);
    std::strncpy(target, text.c_str(), size - 1);
}

const st_Trader& Trader()
{
    return GetSystem().GetLogonTrader();
}

} // namespace

// m_deal is declared before m_paths and so is set first, which the path table needs because it is
// built on that deal.
DealEditor::DealEditor() : m_deal(NewDeal()), m_paths(*m_deal)
{
    // A deal of the pool; the editor cannot work without one.
    if (!m_deal)
        std::abort();
}

// The record came from NewDeal and goes back through FreeDeal. Copying the editor is disabled, as
// two copies would free the same deal.
DealEditor::~DealEditor()
{
    FreeDeal(m_deal);
}

// n must be below kParamCount, as it is not checked here. With own true the stored value is shown
// even if its flag bit is clear; otherwise the deal's getter supplies the inherited one.
std::string DealEditor::ParamText(int n, bool own) const
{
    const Field& f = kFields[n];
    if (f.integer)
        return FormatInt(own ? m_deal->*f.integer : (m_deal->*f.inheritedInt)());
    return FormatReal(own ? m_deal->*f.real : (m_deal->*f.inheritedReal)());
}

DealForm DealEditor::FillForm() const
{
    DealForm form;
    form.name = Text(m_deal->name, sizeof m_deal->name);
    form.branch = GetBranchText(m_deal->Brid, false);
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        // The flag bit decides both the check box and which value is shown. BuildDeal stores -1 in
        // an unchecked parameter, so showing the stored value there would display -1 instead of
        // the inherited one.
        form.checked[n] = (m_deal->flag & kParams[n].bit) != 0;
        form.values[n] = ParamText(n, form.checked[n]);
    }
    form.multipleBase = (m_deal->flag & kMultipleBase) != 0;
    form.symbolFee = FormatReal(m_deal->symbolfee);
    form.note = Text(m_deal->note, sizeof m_deal->note);
    return form;
}

std::vector<DealEditor::ComboItem> DealEditor::DealItems()
{
    std::vector<ComboItem> items;
    // The lock is held for the whole walk. The items hold their own copies of the texts, so the
    // list stays usable after it is released.
    ScopedLock<CLockedIntMap<st_Deal*>> hold(DealStore);
    for (auto* node = DealStore.GetFirst(); node; node = DealStore.GetNext(node))
    {
        const st_Deal& deal = *node->value;
        items.push_back(
            {deal.DealId, std::to_string(deal.DealId) + ":" + Text(deal.name, sizeof deal.name)});
    }
    return items;
}

// Zero is a valid id: "0" gives 0 and "abc" gives -1.
std::int32_t DealEditor::ReadId(const std::string& text)
{
    // A text that is no deal id gives -1, which "Commit" refuses.
    std::int32_t id = -1;
    if (!core::ReadWhole(text, 0, core::kMaxWhole, id))
        id = -1;
    return id;
}

bool DealEditor::Select(std::int32_t id)
{
    // Choosing the deal already being edited changes nothing, so edits not yet committed are kept.
    const st_Deal* stored = GetDeal(id);
    if (!stored || id == m_deal->DealId)
        return false;
    m_deal->Assign(*stored);
    m_paths.ResetChanged();
    return true;
}

// An id with no stored deal starts an empty deal under that id. A text that is no id ends there
// too, with -1 as the id, and BuildDeal then refuses it.
bool DealEditor::TypeId(const std::string& text)
{
    const std::int32_t id = ReadId(text);
    if (id == m_deal->DealId)
        return false;
    if (const st_Deal* stored = GetDeal(id))
    {
        m_deal->Assign(*stored);
        m_paths.ResetChanged();
        return true;
    }
    m_deal->Clear();
    // Set after Clear, so the typed id stands whatever Clear does to the field.
    m_deal->DealId = id;
    m_paths.ResetChanged();
    return true;
}

// Zero means no parent. The deal's own id and an id that is not stored are both turned into 0:
// with deal 5 under parent 3, choosing 5 removes the parent and returns true.
bool DealEditor::SetParent(std::int32_t id)
{
    if (id == m_deal->DealId || GetDeal(id) == nullptr)
        id = 0;
    if (id == m_deal->defaultdeal)
        return false;
    m_deal->defaultdeal = id;
    return true;
}

// Works in two passes: the numbers are first read into local arrays, then written to the deal once
// all of them are accepted. Only checked parameters are read, so a bad text beside an unchecked
// box does not block the form.
bool DealEditor::BuildDeal(const DealForm& form, std::string& message)
{
    if (m_deal->DealId < 0)
    {
        message = "Deal id is invalid!";
        return false;
    }
    // Every number is read before the deal changes: a refused one leaves it as it was.
    // Counts are whole and not negative; rates and adjustments may be rebates.
    core::FieldReader read;
    std::array<std::int32_t, DealForm::kParamCount> integers{};
    std::array<double, DealForm::kParamCount> reals{};
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        if (!form.checked[n])
            continue;
        if (kFields[n].integer)
            read.Whole(kParams[n].label, form.values[n], integers[n]);
        else
            read.Number(kParams[n].label, form.values[n], reals[n], -core::kMaxAmount);
    }
    // The symbol fee has no check box, so it is read every time.
    double symbolFee = 0;
    read.Number("Per Symb Fee", form.symbolFee, symbolFee, -core::kMaxAmount);
    // One reader serves all the fields, so a single test here covers every number read above.
    if (!read.Ok())
    {
        message = read.Refusal();
        return false;
    }
    CopyText(m_deal->name, sizeof m_deal->name, form.name);
    // The flag is rebuilt from zero, so a box that was unchecked loses its bit.
    m_deal->flag = 0;
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        const Field& f = kFields[n];
        if (form.checked[n])
            m_deal->flag |= kParams[n].bit;
        // An unchecked parameter is stored as -1 with its bit clear; the clear bit, not the -1, is
        // what marks it as inherited, since a checked rate may itself be -1.
        if (f.integer)
            m_deal->*f.integer = form.checked[n] ? integers[n] : -1;
        else
            m_deal->*f.real = form.checked[n] ? reals[n] : -1.0;
    }
    if (form.multipleBase)
        m_deal->flag |= kMultipleBase;
    m_deal->symbolfee = symbolFee;
    const st_Branch* branch = GetBranchByCode(form.branch.c_str());
    // A branch text that matches no branch leaves the deal with branch 0.
    m_deal->Brid = branch ? branch->BranchId : 0;
    CopyText(m_deal->note, sizeof m_deal->note, form.note);
    return true;
}

bool DealEditor::Save(const DealForm& form, std::string& message)
{
    if (!Trader().IsAdmin())
    {
        message = core::kNoAuthorityAdmin;
        return false;
    }
    if (!BuildDeal(form, message))
        return false;
    // This test needs the branch that BuildDeal has just taken from the form, so it comes after
    // it. An administrator of branch 3 can send a deal of branch 3 but not of 5 or 0; one with
    // branch 0 can send any. A refusal here leaves the form's values in the working deal.
    if (Trader().BranchId != 0 && Trader().BranchId != m_deal->Brid)
    {
        message = "Not Authority!";
        return false;
    }
    switch (COrderSession().SendDeal(*m_deal))
    {
    case COrderSession::kSent:
        return true;
    case COrderSession::kTooManyPaths:
        message = "This deal has too many paths for the order server's version.";
        return false;
    case COrderSession::kTooLong:
        message = "This deal is too long to send.";
        return false;
    default:
        message = "Not connected to the order server!";
        return false;
    }
}

bool DealEditor::Delete(const DealForm& form, const std::function<bool(const char*)>& confirm,
                        std::string& message)
{
    if (!Trader().IsAdmin())
    {
        message = core::kNoAuthorityAdmin;
        return false;
    }
    // Removal is stricter than Save: an administrator tied to a branch may not delete even that
    // branch's deals.
    if (Trader().BranchId != 0)
    {
        message = "Not Authority!";
        return false;
    }
    if (!BuildDeal(form, message))
        return false;
    // BuildDeal refuses only negative ids, so deal 0 has to be stopped here. It is the deal
    // OnDealChanged falls back to, and 0 as a parent means none.
    if (m_deal->DealId <= 0)
    {
        message = "Can't delete this deal";
        return false;
    }
    // The second question is asked only after a yes to the first. A no returns false and leaves
    // message untouched.
    if (!confirm("This will delete this deal and can not recover.\r\n Are you sure?") ||
        !confirm("Please confirm again.\r\n Are you sure?"))
        return false;
    if (COrderSession().DeleteDeal(m_deal->DealId) != COrderSession::kSent)
    {
        message = "Not connected to the order server!";
        return false;
    }
    // The working deal is emptied only once the request was sent, so a failed send leaves it on
    // the form.
    m_deal->Clear();
    m_deal->DealId = -1;
    m_paths.ResetChanged();
    return true;
}

// After a removal the editor falls back to deal 0, if stored. Another deal's arrival can only
// alter the combo texts, so the working deal is left alone. When the edited deal itself arrives,
// the record replaces the working copy, uncommitted edits included.
DealEditor::Refill DealEditor::OnDealChanged(const st_Deal* deal)
{
    if (deal == nullptr)
    {
        if (const st_Deal* first = GetDeal(0))
        {
            m_deal->Assign(*first);
            m_paths.ResetChanged();
        }
        return Refill::kForm;
    }
    if (deal->DealId != m_deal->DealId)
        return Refill::kCombos;
    m_deal->Assign(*deal);
    m_paths.ResetChanged();
    return Refill::kForm;
}

// Line breaks are replaced first, so a field stays on one line. The text a,"b" becomes "a,""b""",
// while plain text is returned without quotes.
std::string DealEditor::ExportField(const char* text, std::size_t size)
{
    std::string field = Text(text, size);
    bool quote = false;
    for (char& c : field)
    {
        if (c == '\r' || c == '\n')
            c = ' ';
        quote = quote || c == ',' || c == '"';
    }
    if (!quote)
        return field;
    std::string quoted = "\"";
    for (char c : field)
    {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// Each deal is written as a block: its own heading line, its values, the path heading, one line
// per path and two empty lines. The lock covers the walk over the paths as well.
std::string DealEditor::ExportText()
{
    std::string text;
    ScopedLock<CLockedIntMap<st_Deal*>> hold(DealStore);
    for (auto* node = DealStore.GetFirst(); node; node = DealStore.GetNext(node))
    {
        const st_Deal& d = *node->value;
        platform::AppendCrLfLine(text, "DealId,Brid,flag,name,defaultdeal,sharelmt,shareadj,"
                                       "limitadj,mktadj,valadj,baseshare,basecharge,sharecap,"
                                       "sharecap1,shareadj1,commcap,mnicomm,symbolfee,note");
        char line[400];
        // The values follow the order of the heading above, which differs from kParams, so a new
        // column must be added to both. The line ends in a comma because the note is appended
        // after it, outside the fixed buffer.
        std::snprintf(line, sizeof line, "%d,%d,%d,%s,%d,%d,%g,%g,%g,%g,%d,%g,%d,%d,%g,%g,%g,%g,",
                      d.DealId, d.Brid, d.flag, ExportField(d.name, sizeof d.name).c_str(),
                      d.defaultdeal, d.sharelmt, d.shareadj, d.limitadj, d.mktadj, d.valadj,
                      d.baseshare, d.basecharge, d.sharecap, d.sharecap1, d.shareadj1, d.commcap,
                      d.mnicomm, d.symbolfee);
        platform::AppendCrLfLine(text, line + ExportField(d.note, sizeof d.note));
        platform::AppendCrLfLine(text, kDealPathExportHeader);
        for (const st_DealPath* p = d.paths; p; p = p->next)
            platform::AppendCrLfLine(text, p->FormatExport(d.DealId));
        platform::AppendCrLfLine(text, "");
        platform::AppendCrLfLine(text, "");
    }
    return text;
}
