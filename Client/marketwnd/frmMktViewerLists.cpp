// The market viewer's list modes (server top lists and running high/low lists), the channel
// events, list export and import, and the hand-over of symbols to a basket window.
#include "CMarketInfo.h"
#include "CMktViewGrid.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "FileSave.h"
#include "MktViewListFile.h"
#include "MktViewListModes.h"
#include "MktViewUserList.h"
#include "Prompts.h"
#include "QuoteEventRecords.h"
#include "frmMktViewer.h"

#include <QFile>

#include <cstring>
#include <set>

namespace {

// Width in bytes of one symbol slot in a top list's block. Slots follow each other without
// separators, so slot j starts at byte j * 10: the fourth symbol, j = 3, is read from byte 30.
constexpr int kTopListSlot = 10;

} // namespace

// Rebuilds the rows for m_mode, which must already hold the new mode. Outside the top lists, the
// old rows go before the feeds are switched, so their symbols are released first. The user-defined
// mode then loads the saved list, while a high/low mode stays without rows until OnEvent brings
// hits.
void frmMktViewer::SetListMode()
{
    // A top list replaces the rows itself, keeping the symbols it shows again.
    if (!MktViewListModes::ShowsTopLists(m_mode))
        RemoveDataRows();
    m_feeds.Apply(m_mode);
    if (MktViewListModes::ShowsTopLists(m_mode))
        FillTopLists();
    if (m_mode == MktViewListModes::kUserDefined)
    {
        LoadSymbolList();
        // Row 0 is never past the heading, so OnNewRow takes its append branch and the loaded list
        // ends with a blank row to type in.
        m_currentRow = 0;
        OnNewRow();
    }
    AfterRowsChanged();
    SetTitle(MktViewListModes::CaptionText(m_view, m_mode).c_str(), false);
}

// Joins the chosen lists into one run of rows. Bit n of m_mode chooses list n, counted from 1, so
// a mode with bits 1 and 2 set (value 6) shows list 1 and then list 2. Without a market info store
// no symbols are gathered, and the grid ends up with its heading only.
void frmMktViewer::FillTopLists()
{
    std::vector<std::string> next;
    for (int list = 1; list <= CMarketInfo::kTopLists; ++list)
    {
        const char* block = MarketInfoStore != nullptr && (m_mode & (1 << list))
                                ? MarketInfoStore->GetTopListTitle(list)
                                : nullptr;
        for (int j = 0; block != nullptr && j < MktViewListModes::kTopListRows; ++j)
        {
            const char* slot = block + j * kTopListSlot;
            // A symbol that fills all ten bytes has no terminator, so the length is capped at the
            // slot. An unused slot gives an empty string and therefore a blank row, which keeps
            // the later symbols at their places.
            next.emplace_back(slot, strnlen(slot, kTopListSlot));
        }
    }
    // Symbols that leave the list are released first, so they do not count against the
    // watch cap; those that stay keep their subscription through the refill.
    const std::set<std::string> staying(next.begin(), next.end());
    for (const std::string& symbol : RowSymbols())
    {
        if (!symbol.empty() && staying.count(symbol) == 0)
            m_symbols.Release(symbol);
    }
    m_grid->DeleteNonFixedRows();
    {
        CapBatch batch(*this);
        for (const std::string& symbol : next)
            SetRowSymbol(AppendRow(), "", symbol.c_str());
    }
    // The refill takes a hold for each filled row, on top of those the staying symbols kept. Keep
    // is given the final rows, so it has to follow the last SetRowSymbol.
    m_symbols.Keep(RowSymbols());
    AfterRowsChanged();
}

// Each hit gets a row of its own, even when its symbol is already listed, and each such row has
// its own hold. Surplus rows go through RemoveRow so that their holds are released; the extra 1 in
// the limit is the heading row.
void frmMktViewer::AddHiLowRow(const char* symbol)
{
    const int row = m_grid->GetRowCount() <= 1 ? m_grid->InsertRow(" ") : m_grid->InsertRow(" ", 1);
    if (row < 0)
        return;
    m_indexStale = true;
    SetRowSymbol(row, "", symbol);
    // The newest hit is on top; the oldest beyond the list's length drop out.
    while (m_grid->GetRowCount() > MktViewListModes::kHitRows + 1)
        RemoveRow(m_grid->GetRowCount() - 1);
    AfterRowsChanged();
}

// Callback for the event channels: context is the viewer that registered, and the type behind data
// depends on the channel, so each case makes its own cast and checks for null.
int frmMktViewer::OnEvent(int channel, void* context, void* data, int argument)
{
    (void)argument;
    auto* viewer = static_cast<frmMktViewer*>(context);
    switch (channel)
    {
    case EvCompanyName:
    case EvImbalance: {
        auto* q = static_cast<CSymbolData*>(data);
        // These events carry no field mask, so all sixteen bits that QueueUpdate keeps are set.
        if (q != nullptr && viewer->m_symbols.Count(q->m_symbol) > 0)
            viewer->QueueUpdate(q, 0xFFFF);
        break;
    }
    case EvHiLowHit: {
        const auto* hit = static_cast<const HiLowHitRecord*>(data);
        if (hit != nullptr && MktViewListModes::TakesHit(viewer->m_mode, hit->flags))
        {
            const std::string symbol(hit->symbol, strnlen(hit->symbol, sizeof hit->symbol));
            viewer->AddHiLowRow(symbol.c_str());
        }
        break;
    }
    case EvTopList:
        if (MktViewListModes::ShowsTopLists(viewer->m_mode))
            viewer->FillTopLists();
        break;
    case EvPdoWndClose:
        // The pointer is only compared, never followed. Forgetting the basket ends a hand-over
        // loop that is under way and makes the next OnBasketTrade open a new window.
        if (data != nullptr && data == viewer->m_basket.window)
            viewer->m_basket = {};
        break;
    default:
        break;
    }
    return 0;
}

void frmMktViewer::OnExport()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, false, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                                "Export Market View list"))
        return;
    if (!platform::SaveFileAtomic(path, MktViewListFile::Write(RowSymbols())))
        platform::MessageBox("Cannot write the file " + path + ".");
}

// The file is read and checked in full before a row or the saved list is touched, so a cancelled
// dialog, an unreadable file or a bad list changes nothing.
void frmMktViewer::OnImport()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, true, 0, "Import Market View list"))
        return;
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
    {
        platform::MessageBox("Cannot open the file " + path + ".");
        return;
    }
    // A list file holds at most 100 short lines; anything far larger is not one.
    const QByteArray bytes = file.read(1 << 20);
    const MktViewListRead read = MktViewListFile::Read(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!read.ok)
    {
        platform::MessageBox(read.error + " The list is unchanged.");
        return;
    }
    if (m_mode != 0)
    {
        // The list shown comes from the server: the file becomes the user's list for later.
        MktViewUserList::Save(m_view, read.symbols);
    }
    else
    {
        // One more than the symbols, for the heading: 3 symbols need 4 rows, and symbols[0] goes
        // into row 1. SetRowSymbol gets each row's present symbol as the old one, so that it is
        // released, or kept if the file names it again for that row.
        const int rows = static_cast<int>(read.symbols.size()) + 1;
        {
            CapBatch batch(*this);
            if (m_grid->GetRowCount() < rows)
                m_grid->SetRowCount(rows);
            for (int row = 1; row < rows; ++row)
            {
                SetRowSymbol(row, GetRowSymbol(row).c_str(),
                             read.symbols[static_cast<size_t>(row - 1)].c_str());
            }
            while (m_grid->GetRowCount() > rows)
                RemoveRow(m_grid->GetRowCount() - 1);
        }
        // Saved from the grid rather than from the file, so a symbol refused at the watch cap is
        // stored as a blank row.
        SaveSymbolList();
    }
    ApplyColumns(1);
    if (read.leftOut > 0)
    {
        platform::MessageBox("The list takes " + std::to_string(MktViewListFile::kMaxSymbols) +
                             " symbols: the last " + std::to_string(read.leftOut) +
                             " lines of the file were left out.");
    }
}

void frmMktViewer::OnBasketTrade()
{
    if (m_basket.window == nullptr)
    {
        // The basket opens 100 pixels right of and below the host frame, with the frame's width
        // and a height of 400, since its bottom edge is top + 500.
        const QRect r = GetHostFrame()->geometry();
        m_basket = GetTriggerHooks().OpenViewerBasket(m_view, r.left() + 100, r.top() + 100,
                                                      r.left() + 100 + r.width(), r.top() + 500,
                                                      IsPoppedOut());
    }
    if (m_basket.window == nullptr || m_basket.listener == nullptr)
        return;
    // The basket may close under an event and forget itself here: keep its listener.
    const ViewerBasket basket = m_basket;
    // The listener is registered just for this loop, so the basket takes symbols only while a
    // hand-over runs.
    AddEventListener(EvMktViewerList, basket.panel, basket.listener);
    for (int row = 1; row < m_grid->GetRowCount() && m_basket.window != nullptr; ++row)
    {
        const std::string text = GetRowSymbol(row);
        if (!m_grid->IsCellSelected(row, 0) || text.empty())
            continue;
        char symbol[20] = {};
        // Copying at most 19 characters into the zeroed buffer leaves the last byte as the
        // terminator.
        std::strncpy(symbol, text.c_str(), sizeof symbol - 1);
        FireEvent(EvMktViewerList, symbol, m_view);
    }
    RemoveEventListener(EvMktViewerList, basket.panel, basket.listener);
}
