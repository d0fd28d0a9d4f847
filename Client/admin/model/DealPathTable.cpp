/*
 * Shows a deal's paths as grid rows and applies cell edits straight to the deal. Rows lists the
 * deal's own paths and then those it inherits; BeginEdit keeps a cell's old text, and EndEdit uses
 * it to tell a rename from a new path. The result of EndEdit tells the caller what to do with the
 * grid: put the text back, rewrite the row or rebuild everything. Between BeginBulkEdit and
 * EndBulkEdit, removing a path reports only its row, and the caller learns at the end whether a
 * rebuild is due.
 */
#include "DealPathTable.h"

#include "FieldReader.h"
#include "st_Deal.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

// Indexed by column; ReadCost also uses these texts to name the field in a refusal.
const char* const DealPathTable::kHeadings[kColumnCount] = {" Path ", "P/tkt",  "P/exe", "P/shr-",
                                                            "P/shr+", "P/shrR", "/Value"};

namespace {

// The process's "New Path" counter: every editor numbers its new paths from one sequence.
int g_newPathCount = 0;

// Blanks and tabs are cut at both ends; a text of nothing else gives an empty one.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A cost of column col (1-5); a rebate may be negative. False with the refusal in result,
// which then puts the cell's text back.
bool ReadCost(const std::string& text, int col, double& cost, DealPathTable::EditResult& result)
{
    core::FieldReader read;
    if (read.Number(DealPathTable::kHeadings[col], text, cost, -core::kMaxAmount))
        return true;
    result.action = DealPathTable::Edit::kPutBack;
    result.message = read.Refusal();
    return false;
}

// The name is cut to leave room for the terminating zero.
void SetName(st_DealPath& path, const std::string& name)
{
    std::memset(path.Path, 0, sizeof path.Path);
    std::strncpy(path.Path, name.c_str(), sizeof path.Path - 1);
}

} // namespace

std::string DealPathTable::Format(double value) const
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A cost the path does not set itself is shown in grey with the value the deal works out for it,
// so grey marks a cost that is not the path's own.
DealPathRow DealPathTable::OwnRow(const st_DealPath& path) const
{
    DealPathRow row;
    row.kind = DealPathRow::kOwn;
    row.cells[kColName].text = std::string(path.Path, strnlen(path.Path, sizeof path.Path));
    row.cells[kColName].readOnly = true;
    for (int type = 1; type <= st_DealPath::kCostCount; ++type)
    {
        DealPathCell& cell = row.cells[static_cast<std::size_t>(type)];
        double value = 0;
        if (path.GetCost(type, value))
        {
            cell.text = Format(value);
        }
        else
        {
            cell.text = Format(m_deal.GetPathCost(row.cells[kColName].text.c_str(), type));
            cell.back = kGrey;
        }
    }
    row.cells[kColFlag].text = (path.flag & st_DealPath::kYFlag) ? "Y" : "N";
    return row;
}

// Own paths come first, then one blank row, then inherited paths from the nearest ancestor
// outwards. A name already shown is skipped, so the nearest deal wins: if parent 3 and its parent
// 7 both have ABC, only the row of 3 appears.
std::vector<DealPathRow> DealPathTable::Rows() const
{
    std::vector<DealPathRow> rows;
    std::set<std::string> shown;
    for (const st_DealPath* p = m_deal.paths; p; p = p->next)
    {
        rows.push_back(OwnRow(*p));
        shown.insert(rows.back().cells[kColName].text);
    }
    rows.emplace_back();
    std::int32_t id = m_deal.defaultdeal;
    // The count limit also ends the walk if the parents form a loop.
    for (int n = 0; n < kMaxAncestors && id > 0; ++n)
    {
        const st_Deal* ancestor = GetDeal(id);
        if (!ancestor)
            break;
        for (const st_DealPath* p = ancestor->paths; p; p = p->next)
        {
            const std::string name(p->Path, strnlen(p->Path, sizeof p->Path));
            // insert reports false for a name already in the set, so this both tests and records
            // it.
            if (!shown.insert(name).second)
                continue;
            DealPathRow row;
            row.kind = DealPathRow::kInherited;
            for (DealPathCell& cell : row.cells)
            {
                cell.back = kGrey;
                cell.defaultText = true;
            }
            row.cells[kColName].text = name;
            row.cells[kColName].readOnly = true;
            for (int type = 1; type <= st_DealPath::kCostCount; ++type)
            {
                double value = 0;
                // A cost missing on the ancestor's path is asked of that ancestor, not of the
                // working deal.
                if (!p->GetCost(type, value))
                    value = ancestor->GetPathCost(name.c_str(), type);
                row.cells[static_cast<std::size_t>(type)].text = Format(value);
            }
            row.cells[kColFlag].text = (p->flag & st_DealPath::kYFlag) ? "Y" : "N";
            rows.push_back(std::move(row));
        }
        id = ancestor->defaultdeal;
    }
    return rows;
}

void DealPathTable::BeginEdit(const std::string& text)
{
    m_oldText = Trim(text);
}

DealPathTable::EditResult DealPathTable::EndEdit(const std::array<std::string, kColumnCount>& row,
                                                 int col, const std::string& text)
{
    const std::string typed = Trim(text);
    // A value edit finds its path by the row's name, upper-cased because EndEditName stores names
    // that way.
    EditResult result = col == kColName ? EndEditName(typed, row)
                                        : EndEditValue(Upper(Trim(row[kColName])), col, typed);
    // kKeep and kPutBack do not count as a change; the mark stays set until ResetChanged.
    if (result.action != Edit::kKeep && result.action != Edit::kPutBack)
        m_changed = true;
    return result;
}

// If the old text names an own path, this is a rename; otherwise a new path is built from the
// costs already in the row. The name is cut to the field's size before it is looked up, so the
// test for duplicates sees the name as it will be stored.
DealPathTable::EditResult DealPathTable::EndEditName(const std::string& typed,
                                                     const std::array<std::string, 7>& row)
{
    EditResult result;
    if (typed.empty())
        return result;
    const std::string name = Upper(typed.substr(0, sizeof st_DealPath{}.Path - 1));
    if (st_DealPath* own = m_oldText.empty() ? nullptr : m_deal.FindPath(m_oldText.c_str()))
    {
        const st_DealPath* other = m_deal.FindPath(name.c_str());
        // Finding the path itself is no clash, so typing the same name again is accepted.
        if (other && other != own)
        {
            result.action = Edit::kPutBack;
            result.message = "The deal has a path named " + name + " already.";
            return result;
        }
        SetName(*own, name);
        result.action = Edit::kSetText;
        result.text = name;
        return result;
    }
    // The name belongs to an own path already, so no second one is added and the cell's new text
    // is left empty.
    if (m_deal.FindPath(name.c_str()))
    {
        result.action = Edit::kSetText;
        return result;
    }
    st_DealPath path{};
    SetName(path, name);
    bool any = false;
    for (int type = 1; type <= 4; ++type)
    {
        const std::string text = Trim(row[static_cast<std::size_t>(type)]);
        double cost = 0;
        if (text.empty())
            continue;
        // The path is still a local record here, so a refused cost leaves the deal untouched.
        if (!ReadCost(text, type, cost, result))
            return result;
        path.SetCost(type, true, cost);
        any = true;
    }
    // A name alone adds nothing. The path is made when a cost is typed beside it, in EndEditValue.
    if (!any)
        return result;
    m_deal.AddPath(st_Deal::NewPath(path), 1);
    result.action = Edit::kRebuild;
    return result;
}

// Without an own path of that name, a typed cost creates one, while an emptied cost or a flag edit
// is put back, as there is no own path to hold it. With one, the cell changes that path, and
// emptying a cost clears it so that the inherited value shows again.
DealPathTable::EditResult DealPathTable::EndEditValue(const std::string& name, int col,
                                                      const std::string& typed)
{
    EditResult result;
    st_DealPath* own = name.empty() ? nullptr : m_deal.FindPath(name.c_str());
    if (!own)
    {
        if (typed.empty() || col == kColFlag)
            result.action = Edit::kPutBack;
        else if (!name.empty())
        {
            // A cost typed over an inherited path makes an own path that overrides it.
            double cost = 0;
            if (!ReadCost(typed, col, cost, result))
                return result;
            st_DealPath path{};
            SetName(path, name);
            path.SetCost(col, true, cost);
            m_deal.AddPath(st_Deal::NewPath(path), 1);
            result.action = Edit::kRebuild;
        }
        return result;
    }
    if (col == kColFlag)
    {
        if (typed.empty())
        {
            result.action = Edit::kPutBack;
            return result;
        }
        // Only the first character typed is used.
        own->SetYFlag(typed[0]);
    }
    else if (typed.empty())
    {
        own->SetCost(col, false, 0);
        // Once none of the low five flag bits is left, the whole path is removed. The return below
        // comes before OwnRow reads own, which must not be used after the removal.
        if ((own->flag & 0x1F) == 0)
        {
            m_deal.RemovePath(name.c_str());
            m_pathRemoved = true;
            // In a bulk edit the caller is told of the one row only, so the grid is not rebuilt
            // while it is still working through the cells; m_pathRemoved keeps the fact for
            // EndBulkEdit.
            result.action = m_suppressRefill ? Edit::kRemovedRow : Edit::kRebuild;
            return result;
        }
    }
    else
    {
        double cost = 0;
        if (!ReadCost(typed, col, cost, result))
            return result;
        own->SetCost(col, true, cost);
    }
    result.action = Edit::kRewrite;
    result.row = OwnRow(*own);
    return result;
}

// The counter is raised before use, so the first name is PATH1. Every cost is set to an explicit
// 0, so the new path inherits none. Unlike other own rows, its name cell is left editable, and the
// name typed there renames the path through EndEditName.
DealPathRow DealPathTable::NewPath(const std::string& afterName)
{
    st_DealPath path{};
    char name[sizeof path.Path + 12];
    std::snprintf(name, sizeof name, "PATH%d", ++g_newPathCount);
    SetName(path, name);
    for (int type = 1; type <= st_DealPath::kCostCount; ++type)
        path.SetCost(type, true, 0.0);
    st_DealPath* added = st_Deal::NewPath(path);
    m_deal.InsertPathAfter(added, afterName.c_str());
    m_changed = true;
    DealPathRow row = OwnRow(added ? *added : path);
    row.cells[kColName].readOnly = false;
    row.cells[kColName].back = kNewName;
    return row;
}

// Blank names and names that are not own paths, such as inherited ones, are skipped. A name listed
// twice is removed once, since the second lookup no longer finds it.
bool DealPathTable::DeletePaths(const std::vector<std::string>& names)
{
    bool removed = false;
    for (const std::string& text : names)
    {
        const std::string name = Trim(text);
        if (name.empty() || !m_deal.FindPath(name.c_str()))
            continue;
        m_deal.RemovePath(name.c_str());
        removed = true;
        m_changed = true;
    }
    return removed;
}

// The removal mark is cleared here, so the answer of EndBulkEdit covers this bulk edit alone.
void DealPathTable::BeginBulkEdit()
{
    m_suppressRefill = true;
    m_pathRemoved = false;
}

// True tells the caller that at least one path went and the rows need to be rebuilt.
bool DealPathTable::EndBulkEdit()
{
    m_suppressRefill = false;
    return m_pathRemoved;
}
