// The news window: creation, the grid rows, stories, queries, commands and the desktop block.
#include "frmNews.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CNewsCfgDlg.h"
#include "CNewsFilterDlg.h"
#include "CPacket.h"
#include "CPaneSplitter.h"
#include "CSystem.h"
#include "Clock.h"
#include "FontDesc.h"
#include "NewsBlock.h"
#include "NewsStory.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "UrlOpener.h"
#include "WindowStyles.h"
#include "st_News.h"

#include <QCursor>
#include <QEvent>

#include <algorithm>
#include <sstream>
#include <strings.h>

namespace {

struct ColumnHeading
{
    const char* text;
    int width;
};

// The entries are in column order and must agree with the column constants FillRow uses. The first
// column has no heading; its cells carry the news id as item data.
constexpr ColumnHeading kHeadings[frmNews::kColumns] = {
    {"", 10}, {"Date", 100}, {"Symb", 80}, {"Headline", 420}, {"Category", 190}};

struct MenuItem
{
    const char* text;
    int command;
};

constexpr MenuItem kMenu[] = {{"Filter", frmNews::ID_FILTER},
                              {"Get Next 20", frmNews::ID_GET_NEXT_20},
                              {"Read", frmNews::ID_READ},
                              {"Config", frmNews::ID_CONFIG}};

// Speech flags of the news window: asynchronous, purging what is being spoken.
constexpr int kSpeakFlags = 3;

} // namespace

// The factory lambda casts to the base class so that its return type is CWndFrm*, the type the
// class record works with.
const WndClass frmNews::kClass{"frmNews", [] { return static_cast<CWndFrm*>(new frmNews); }};

// Settings are loaded before ApplyLooks uses them, and both panes are created as children of the
// splitter before they are added to it: headlines first, the story second. RegisterWnd here is
// matched by UnregisterWnd in the destructor.
frmNews::frmNews()
    : m_splitter(new CPaneSplitter), m_grid(new CGridCtrl), m_story(new CWebBrowserWnd),
      m_timers([this](int id) { OnTimer(id); })
{
    RegisterWnd();
    m_settings.Load();

    m_splitter->setParent(this);
    m_splitter->setObjectName(QString::number(kPaneId));
    m_splitter->Root().orientation = CPaneNode::kStacked;
    m_grid->Create(CRect(0, 0, 400, 150), m_splitter, kGridId);
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(kColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    for (int column = 0; column < kColumns; ++column)
    {
        m_grid->SetItemText(0, column, kHeadings[column].text);
        m_grid->SetColumnWidth(column, kHeadings[column].width);
    }
    m_grid->SetEditable(false);
    m_grid->SetHeaderSort(true);
    m_grid->EnableTitleTips(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_story->Create(WS_CHILD | WS_VISIBLE, CRect(0, 150, 400, 300), m_splitter, kStoryPaneId);
    m_splitter->AddPane(m_grid, 0);
    m_splitter->AddPane(m_story, 1);

    EnableTypeAhead(1);
    SubscribeSymbol("", NewsFeed::kNewsType);
    ApplyLooks();
    UpdateTitle();
}

frmNews::~frmNews()
{
    UnregisterWnd();
}

QSize frmNews::sizeHint() const
{
    const QSize list = m_grid->SizeForRows(kShownRows);
    return {std::max(list.width(), kStoryWidth), list.height() + kStoryHeight};
}

bool frmNews::event(QEvent* event)
{
    const bool handled = CWndFrm::event(event);
    // The host frame takes the caption when the window moves into it.
    if (event->type() == QEvent::ParentChange && parentWidget() != nullptr)
        UpdateTitle();
    return handled;
}

void frmNews::OnDestroy()
{
    // Stopped before the base class takes the window down, so neither a delayed montage hand-over
    // nor a query retry fires during the teardown.
    m_timers.Kill(kMontageTimer);
    m_timers.Kill(kQueryTimer);
    CWndFrm::OnDestroy();
}

// The id is stored with the row because row numbers change as headlines arrive on top or the user
// sorts. Everything that goes from a row to its story starts here.
std::uint32_t frmNews::RowId(int row) const
{
    return static_cast<std::uint32_t>(m_grid->GetItemData(row, 0));
}

// The search starts below the heading, so a hit is at least 1 and callers can test for a value
// above 0; -1 means not listed.
int frmNews::FindRow(std::uint32_t id) const
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (RowId(row) == id)
            return row;
    }
    return -1;
}

// Finds the id that RequestHeadlines sends as the point the list has reached. Rows with ids 812,
// 805 and 0 give 805, as 0 is no news id. A grid without headlines gives kNoneShown, which must
// stay above any real id for the comparison to work.
std::uint32_t frmNews::LowestShownId() const
{
    std::uint32_t lowest = pkgNewsReq::kNoneShown;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        const std::uint32_t id = RowId(row);
        if (id != 0 && id < lowest)
            lowest = id;
    }
    return lowest;
}

// An empty grid has no first data row to insert before, so there the row is appended even when the
// top was asked for. New rows take the heading's height.
int frmNews::AddRow(bool atTop)
{
    const bool empty = m_grid->GetRowCount() <= m_grid->GetFixedRowCount();
    const int row =
        atTop && !empty ? m_grid->InsertRow("", m_grid->GetFixedRowCount()) : m_grid->InsertRow("");
    if (row > 0)
        m_grid->SetRowHeight(row, m_grid->GetRowHeight(0));
    return row;
}

// Writes the whole row again, colours included, so it serves new rows, items that have just been
// read and changed settings alike. The item data is not set here: the caller must do that when it
// adds the row.
void frmNews::FillRow(int row, const st_News& item)
{
    const std::string date = GetSystem().GetServerClock().Format(item.time, "%m/%d/%y %H:%M");
    m_grid->SetItemText(row, kDateColumn, date.c_str());
    m_grid->SetItemText(row, kSymbolColumn, item.symbols);
    m_grid->SetItemText(row, kHeadlineColumn, item.headline);
    m_grid->SetItemText(row, kCategoryColumn, item.GetCategoryName());
    const COLORREF text = (item.flags & st_News::kRead) ? m_settings.readText : m_settings.newText;
    for (int column = 0; column < kColumns; ++column)
    {
        m_grid->SetItemBkColour(row, column, m_settings.headlineBack);
        m_grid->SetItemFgColour(row, column, text);
    }
    m_grid->SetItemFormat(row, kDateColumn, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

// Called again for a listed item, it refreshes the row where it stands, so a repeated headline
// neither doubles nor moves.
void frmNews::ShowItem(const st_News& item)
{
    int row = FindRow(item.id);
    if (row > 0)
    {
        FillRow(row, item);
        m_grid->RedrawRow(row);
        return;
    }
    // The newest on top.
    row = AddRow(true);
    if (row < 0)
        return;
    m_grid->SetItemData(row, 0, static_cast<std::intptr_t>(item.id));
    FillRow(row, item);
    m_grid->Refresh();
}

// Adds older headlines at the bottom in the order given. Ids already listed are skipped, which
// lets answers overlap, and the loop stops when the grid takes no more rows.
void frmNews::AppendListedRows(const std::vector<std::uint32_t>& ids)
{
    for (std::uint32_t id : ids)
    {
        if (FindRow(id) > 0)
            continue;
        const int row = AddRow(false);
        if (row < 0)
            break;
        m_grid->SetItemData(row, 0, static_cast<std::intptr_t>(id));
        // Rows of ids not stored yet stay empty until their headline arrives.
        if (const st_News* item = FindNews(id, false))
            FillRow(row, *item);
    }
    m_grid->Refresh();
}

void frmNews::ShowStory(const st_News* item)
{
    // Set even if the item has no body yet: the pane is then blank, but OnRead and ApplyLooks
    // still know which story it stands for. Null clears both the pane and the id.
    m_shownId = item != nullptr ? item->id : 0;
    m_story->ClearDocument();
    if (item != nullptr && item->body)
        m_story->WriteHtml(NewsStory::Html(item->GetBodyText(), m_settings, &platform::IsSafeUrl));
}

void frmNews::OnOpenStory(int row)
{
    if (row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
        return;
    const std::uint32_t id = RowId(row);
    // A second click on the same headline does nothing, so a body still under way is not requested
    // twice.
    if (id == m_lastClickedId)
        return;
    m_lastClickedId = id;
    st_News* item = FindNews(id, false);
    if (item == nullptr)
        return;
    item->flags |= st_News::kRead;
    FillRow(row, *item);
    m_grid->RedrawRow(row);
    if (item->body)
    {
        ShowStory(item);
        return;
    }
    // Clears the former story while the new body is fetched. This also sets the shown id to 0, so
    // a read command in the meantime does not speak the old text.
    ShowStory(nullptr);
    // The right is checked only here, after the case of a body already stored, which is shown
    // without asking the server.
    if (!HasNewsBodyRight())
    {
        m_story->WriteHtml(NewsStory::kNoBodyRight);
        return;
    }
    // The pieces come back under this window's request id.
    char buffer[CPacket::kMaxPacket];
    const std::uint32_t ids[] = {id};
    NewsFeed::Send(pkgNewsReq::BuildItemRequest(buffer, pkgNewsReq::kBodies, m_requestId, ids));
}

// On the symbol column a right click sends the symbol to a montage after a short delay instead of
// opening the menu. A cell that yields no symbol does nothing at all.
void frmNews::OnRClick(int row, int column)
{
    if (row >= m_grid->GetFixedRowCount() && column == kSymbolColumn)
    {
        const std::string symbol =
            NewsFilter::MontageSymbol(m_grid->GetItemText(row, kSymbolColumn));
        if (symbol.empty())
            return;
        m_pendingSymbol = symbol;
        m_timers.Set(kMontageTimer, kMontageDelayMs);
        return;
    }
    ShowContextMenu();
}

void frmNews::ShowContextMenu()
{
    m_menu.Popup(platform::ListEntries(kMenu, [this](int id) { OnCommand(id); }), QCursor::pos());
}

void frmNews::OnTimer(int id)
{
    if (id == kMontageTimer)
    {
        // Taken before the hand-over: a montage linked back to this window sends the symbol
        // straight back, and the window must not take it as its filter.
        const std::string symbol = m_pendingSymbol;
        if (!symbol.empty())
        {
            if (CWndFrm* montage = GetFirstMontage())
                montage->SetSymbol(symbol.c_str());
        }
        // Cleared only after the montage has been called: SetSymbol compares an incoming symbol
        // with this field to recognise its own one coming back.
        m_pendingSymbol.clear();
        m_timers.Kill(kMontageTimer);
        return;
    }
    if (id == kQueryTimer && m_throttle.RetryDue(platform::TickCount()))
        RequestHeadlines();
}

// Sends the headline query, or arms a timer when the throttle refuses it. Filter and lowest id are
// read at the moment of sending, so a retry asks for what the window shows by then, and several
// refused calls end in one up-to-date query.
void frmNews::RequestHeadlines()
{
    if (!m_throttle.TryQuery(platform::TickCount()))
    {
        m_timers.Set(kQueryTimer, NewsThrottle::kRetryMs);
        return;
    }
    m_timers.Kill(kQueryTimer);
    char buffer[CPacket::kMaxPacket];
    NewsFeed::Send(pkgNewsReq::BuildHeadlineQuery(buffer, m_requestId, m_filter.symbol,
                                                  m_filter.category, LowestShownId()));
}

// Takes a new request id for the query; later body requests from this window use it too. With
// emptyGrid the rows must go before RequestHeadlines, which reads the lowest id from the grid:
// emptied, it asks with kNoneShown, while a kept list ending at id 805 asks with 805.
void frmNews::StartQuery(bool emptyGrid)
{
    m_requestId = NextNewsRequestId();
    if (emptyGrid)
        m_grid->DeleteNonFixedRows();
    RequestHeadlines();
    if (emptyGrid)
        UpdateTitle();
    m_grid->Refresh();
}

// Returns 0 without a query when the symbol is already the filter or is the one this window is
// just handing to a montage. Null counts as an empty symbol.
int frmNews::SetSymbol(const char* symbol)
{
    const std::string text = symbol != nullptr ? symbol : "";
    if (text == m_filter.symbol || text == m_pendingSymbol)
        return 0;
    m_filter.SetSymbol(text.c_str());
    StartQuery(true);
    return 1;
}

void frmNews::OnFilter()
{
    if (!HasNewsRight())
    {
        platform::MessageBox(kNoNewsRight);
        return;
    }
    platform::OwnedDialog<CNewsFilterDlg> dialog(this, m_filter);
    if (dialog.Run() != IDOK)
        return;
    SetLinkNumber(0);
    // The filter is taken over before StartQuery, which builds both the query and the window title
    // from it. A cancelled dialog never gets this far.
    m_filter = dialog->GetFilter();
    StartQuery(true);
}

void frmNews::OnGetNext20()
{
    if (!HasNewsRight())
    {
        platform::MessageBox(kNoNewsRight);
        return;
    }
    // Keeps the rows, so the lowest id on show goes into the query and marks where the next
    // headlines are to follow.
    StartQuery(false);
}

void frmNews::UpdateTitle()
{
    SetTitle(m_filter.Caption().c_str(), true);
}

void frmNews::Speak(const std::string& text)
{
    GetSystem().Speak(text.c_str(), kSpeakFlags, -1);
}

void frmNews::OnRead()
{
    // Looked up by id each time rather than kept as a pointer, so an item that is no longer stored
    // is simply not read.
    const st_News* item = m_shownId != 0 ? FindNews(m_shownId, false) : nullptr;
    if (item != nullptr && item->body)
        Speak(NewsStory::SpeechText(item->GetBodyText()));
}

int frmNews::OnScriptCmd(const char* statement)
{
    std::istringstream in(statement != nullptr ? statement : "");
    std::string word;
    in >> word;
    if (strcasecmp(word.c_str(), "Read") == 0)
    {
        OnRead();
        return 1;
    }
    if (strcasecmp(word.c_str(), "ReadTitle") == 0)
    {
        const int row = m_grid->GetFocusCell().row;
        if (row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
            return 1;
        if (const st_News* item = FindNews(RowId(row), false))
            Speak(item->headline);
    }
    return CWndFrm::OnScriptCmd(statement);
}

void frmNews::OnConfig()
{
    platform::OwnedDialog<CNewsCfgDlg> dialog(this, m_settings);
    if (dialog.Run() != IDOK)
        return;
    m_settings = dialog->GetSettings();
    ApplyLooks();
    m_settings.Save();
}

// Brings existing rows and the open story into line with m_settings. If the font cannot be created
// the grid keeps its present one. The heading is sized first because its height is then copied to
// every data row.
void frmNews::ApplyLooks()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_settings.gridFont.c_str());
    CFont font;
    if (font.CreateFontIndirect(ToLogFont(spec)))
        m_grid->OnSetFont(font.GetLogFont());
    m_grid->AutoSizeRow(0);
    const int height = m_grid->GetRowHeight(0);
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        m_grid->SetRowHeight(row, height);
        if (const st_News* item = FindNews(RowId(row), false))
            FillRow(row, *item);
    }
    m_grid->Refresh();
    // The story's HTML is built from the settings, so it has to be written again to show new ones.
    // If the item is no longer stored, this empties the pane.
    if (m_shownId != 0)
        ShowStory(FindNews(m_shownId, false));
}

bool frmNews::OnCommand(int id)
{
    switch (id)
    {
    case ID_FILTER:
        OnFilter();
        return true;
    case ID_GET_NEXT_20:
        OnGetNext20();
        return true;
    case ID_READ:
        OnRead();
        return true;
    case ID_CONFIG:
        OnConfig();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

long frmNews::OnGridNotify(const st_GridNotify& notify)
{
    switch (notify.code)
    {
    case controls::kGridNotifyClick:
        OnOpenStory(notify.iRow);
        return 0;
    case controls::kGridNotifyRClick:
        OnRClick(notify.iRow, notify.iColumn);
        return 0;
    default:
        return 0;
    }
}

// Returns 0 for blank pages, which the pane may load itself, and for other notifications; 1 marks
// a navigation as dealt with here.
long frmNews::OnBrowserNotify(const st_BrowserNotify& notify)
{
    if (notify.code != controls::kBrowserBeforeNavigate || notify.url == "about:blank")
        return 0;
    // The pane never goes to an address of the server's: the one link a story has opens on
    // the desktop when it is a web or mail address.
    platform::OpenUrl(notify.url);
    return 1;
}

// Writes the base window's block and puts the news block directly behind it. The result is the sum
// of both: a base of 200 bytes and 90 of its own give 290. If either part fails the result is 0,
// so half a layout is never reported as saved.
int frmNews::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    NewsBlock block;
    block.filter = m_filter;
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        block.widths.push_back(m_grid->GetColumnWidth(column));
    block.looks = m_settings;
    const std::size_t own =
        block.Write(static_cast<char*>(buffer) + base, static_cast<std::size_t>(max - base));
    return own == 0 ? 0 : base + static_cast<int>(own);
}

int frmNews::LoadLayout(const void* block, int length)
{
    // The base block's size depends on the layout version, and the news block starts right after
    // it. A wrong size here would read the filter and widths from the wrong bytes.
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    NewsBlock own;
    if (block == nullptr || length < base)
        return 0;
    const std::size_t used =
        own.Read(static_cast<const char*>(block) + base, static_cast<std::size_t>(length - base));
    // The news block is checked before the base class loads anything, so a damaged block is turned
    // down while the window is still unchanged.
    if (used == 0)
        return 0;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    m_splitter->RecalcLayout();
    m_filter = own.filter;
    // The saved count of widths may differ from the grid's columns, so only the columns both have
    // are set. A negative width is passed over and that column keeps its present one.
    const int columns = std::min(static_cast<int>(own.widths.size()), m_grid->GetColumnCount());
    for (int column = 0; column < columns; ++column)
    {
        if (own.widths[static_cast<std::size_t>(column)] >= 0)
            m_grid->SetColumnWidth(column, own.widths[static_cast<std::size_t>(column)]);
    }
    UpdateTitle();
    // A block without looks leaves the settings loaded in the constructor in force.
    if (own.hasLooks)
    {
        m_settings = own.looks;
        ApplyLooks();
    }
    return base + static_cast<int>(used);
}
