// Printing of CGridCtrl: the page layout (bands of rows down, and with print-as-shown bands of
// columns across), each page with its header, the heading rows and fixed columns, the data
// cells with their grid lines, and the footer.
#include "CGridCtrl.h"
#include "Clock.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstring>
#include <ctime>
#include <memory>

using namespace controls;

namespace {

constexpr const char* kSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr const char* kNoPrinter = "No printer is installed: nothing was printed.";
constexpr const char* kPrinterFailed = "The printer could not be started: nothing was printed.";
constexpr int kSampleLength = 52;

// The first index of each band of sizes that fills a page of pageSize. A size that does not
// fit a page alone still gets a page of its own, so every page shows at least one.
template <class Sizes> std::vector<int> Bands(const Sizes& sizes, int first, int pageSize)
{
    // The list opens with first before any size is looked at, so the result holds at least one
    // band even when there are no sizes from first on. With sizes 40, 40, 40 and a page of 100,
    // the running sum reaches 120 at index 2, which starts a new band: the answer is {0, 2}. With
    // 150, 20 index 0 is over the page but is already the start of its band, so only index 1 opens
    // another.
    std::vector<int> starts{first};
    long running = 0;
    for (int i = first; i < static_cast<int>(sizes.size()); ++i)
    {
        long size = sizes[static_cast<std::size_t>(i)];
        running += size;
        if (running > pageSize && i != starts.back())
        {
            starts.push_back(i);
            // The size that did not fit opens the new band, so the sum restarts from it and not
            // from zero. Starting from zero would let each later band overrun its page by that
            // size.
            running = size;
        }
    }
    return starts;
}

} // namespace

// A negative value leaves its setting as it is, so a caller can change one margin and pass -1 for
// the others. The layout counts the header, footer and gap in lines and the left and right margins
// in characters: they are multiplied by m_CharSize, which OnBeginPrinting measures from the
// printer font, so changes belong before a print run.
void CGridCtrl::SetPrintMargins(int header, int footer, int left, int right, int top, int bottom,
                                int gap)
{
    for (auto [value, member] :
         {std::pair{header, &m_nHeaderHeight}, std::pair{footer, &m_nFooterHeight},
          std::pair{left, &m_nLeftMargin}, std::pair{right, &m_nRightMargin},
          std::pair{top, &m_nTopMargin}, std::pair{bottom, &m_nBottomMargin},
          std::pair{gap, &m_nGap}})
    {
        if (value >= 0)
        {
            *member = value;
        }
    }
}

// The application's display name wins; without one the nearest ancestor widget with a title gives
// its own. The result can be empty when neither exists, and the text goes through Latin-1, which
// Print reads back the same way when it names the document.
std::string CGridCtrl::PrintDocumentName() const
{
    std::string title = QGuiApplication::applicationDisplayName().toLatin1().toStdString();
    if (!title.empty())
    {
        return title;
    }
    for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    {
        if (!w->windowTitle().isEmpty())
        {
            return w->windowTitle().toLatin1().toStdString();
        }
    }
    return {};
}

// Runs a whole print job: OnBeginPrinting lays out the pages and sets the last page number in
// info, OnPrint draws one page for each number, and OnEndPrinting releases the font. A caller's
// printer is used as it stands, without a dialog; with null the user picks one, and any answer but
// IDOK ends the call before anything is started.
void CGridCtrl::Print(QPrinter* printer)
{
    // Declared ahead of the painter so that it is destroyed after it: a QPainter must not outlive
    // the device it paints on. It stays null when the caller brought the printer, which then
    // remains the caller's to free.
    std::unique_ptr<QPrinter> own;
    if (printer == nullptr)
    {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        platform::OwnedDialog<QPrintDialog> dialog(this, own.get());
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
        const int answer = dialog.RunWith([](QPrintDialog& print) {
            platform::ModalRequest request{
                "Print", [&print] { return print.exec() == QDialog::Accepted ? IDOK : IDCANCEL; },
                &print};
            return platform::GetPrompts().RunModal(request);
        });
        if (answer != IDOK)
        {
            return;
        }
        printer = own.get();
    }
    printer->setDocName(QString::fromLatin1(PrintDocumentName().c_str()));
    QPainter painter;
    if (!painter.begin(printer))
    {
        // With no printer installed, the print dialog still accepts: it leaves a document
        // with neither a printer nor a file to go to.
        const bool none = printer->printerName().isEmpty() && printer->outputFileName().isEmpty();
        platform::MessageBox(none ? kNoPrinter : kPrinterFailed);
        return;
    }
    CDC dc(&painter, CRect(0, 0, printer->width(), printer->height()), true);
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, printer->width(), printer->height());
    OnBeginPrinting(&dc, &info);
    bool failed = false;
    for (int page = info.GetMinPage(); page <= info.GetMaxPage() && !failed; ++page)
    {
        // Beginning the painter has already opened the first page, so newPage is asked for only
        // from the second page on. Asking before the first as well would send out a blank sheet.
        if (page != info.GetMinPage())
        {
            failed = !printer->newPage();
        }
        info.m_nCurPage = page;
        if (!failed)
        {
            OnPrint(&dc, &info);
        }
    }
    // Reached after a failed page too, so the printer font is released on either way out of the
    // loop. Only then is a failed job aborted, and the painter is ended last.
    OnEndPrinting(&dc, &info);
    if (failed)
    {
        printer->abort();
    }
    painter.end();
}

std::vector<int> CGridCtrl::PrintRowBands() const
{
    return Bands(m_geom.rowHeights, GetFixedRowCount(), m_nPageHeight);
}

std::vector<int> CGridCtrl::PrintColumnBands() const
{
    if (!m_bPrintAsShown)
    {
        return {GetFixedColumnCount()};
    }
    return Bands(m_geom.colWidths, GetFixedColumnCount(), m_nPageWidth);
}

// Sets up what OnPrint relies on: the printer font, the character size, the paper in device
// pixels, the logical page and the number of pages. The steps build on each other, as the margins
// need the character size, the body area needs the logical page, and the bands need the body area.
// The font that was selected before is put back at the end.
void CGridCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    if (dc == nullptr || info == nullptr || dc->Painter() == nullptr)
    {
        return;
    }
    QPaintDevice* device = dc->Painter()->device();
    LOGFONT lf;
    lf.lfHeight = -10;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    m_PrinterFont.CreateFontIndirect(lf);
    const CFont* old = dc->SelectFont(&m_PrinterFont);
    CSize sample = dc->GetTextExtent(kSample);
    m_CharSize = CSize(sample.cx / kSampleLength, sample.cy);
    int marginWidth = (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    m_PaperSize = CSize(device->width(), device->height());
    if (m_bPrintAsShown)
    {
        // As shown, the page is sized by the resolutions and not by the grid. A paper 4800 pixels
        // wide at 600 dpi with a 96 dpi screen gives 96 * 4800 / 600 * 3 / 4 = 576 units over 8
        // inches, or 72 units an inch. Multiplying first keeps the integer divisions from losing
        // more than a fraction.
        m_LogicalPageSize.cx =
            viewport()->logicalDpiX() * m_PaperSize.cx / device->logicalDpiX() * 3 / 4;
        m_LogicalPageSize.cy =
            viewport()->logicalDpiY() * m_PaperSize.cy / device->logicalDpiY() * 3 / 4;
    }
    else
    {
        // Otherwise the logical page is made as wide as the whole grid with its margins, so all
        // columns share one page and the painter scales them. The height follows the paper's
        // proportions, rounded: width 1000 on a 4800 by 6400 paper gives (6400000 + 2400) / 4800 =
        // 1333. The product is taken in 64 bits because it can exceed an int. A paper width of
        // zero gives height 0, on which OnPrint draws nothing.
        m_LogicalPageSize.cx = GetTotalWidth() + marginWidth;
        m_LogicalPageSize.cy =
            m_PaperSize.cx > 0
                ? static_cast<int>((static_cast<long long>(m_LogicalPageSize.cx) * m_PaperSize.cy +
                                    m_PaperSize.cx / 2) /
                                   m_PaperSize.cx)
                : 0;
    }
    m_nPageHeight = m_LogicalPageSize.cy - GetFixedRowHeight() -
                    (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy;
    m_nPageWidth = m_LogicalPageSize.cx - GetFixedColumnWidth() - marginWidth;
    // Both body sizes must be set by now, since the band methods read them. The multiplier is the
    // number of pages across and is at least 1, which OnPrint needs because it divides by it.
    // Three row bands and two column bands make six pages.
    m_nPageMultiplier = static_cast<int>(PrintColumnBands().size());
    m_nPageCount = static_cast<int>(PrintRowBands().size()) * m_nPageMultiplier;
    info->SetMaxPage(m_nPageCount);
    info->m_nCurPage = 1;
    dc->SelectFont(old);
}

// Maps a logical page that starts at origin onto the full paper, so the point origin lands in the
// paper's top left corner. A negative origin therefore pushes the drawing right and down: with y
// at -48, something drawn at y 0 appears 48 units below the top. The origin is kept because
// OffsetPrintOrigin adds to it.
void CGridCtrl::SetPrintOrigin(CDC* dc, CPoint origin)
{
    m_PrintOrigin = origin;
    dc->Painter()->setWindow(origin.x, origin.y, m_LogicalPageSize.cx, m_LogicalPageSize.cy);
    dc->Painter()->setViewport(0, 0, m_PaperSize.cx, m_PaperSize.cy);
}

void CGridCtrl::OffsetPrintOrigin(CDC* dc, int dx, int dy)
{
    SetPrintOrigin(dc, CPoint(m_PrintOrigin.x + dx, m_PrintOrigin.y + dy));
}

// Draws one page by moving the origin from part to part, so that each part can draw from 0, 0.
// With a header of 32, a gap of 16, heading rows of 20 and fixed columns of 60, the fixed columns
// are drawn with y at -68, the heading rows at -48, and the body at -68 with x a further 60 to the
// left. OnBeginPrinting must have run first; an empty logical page draws nothing.
void CGridCtrl::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (dc == nullptr || info == nullptr || dc->Painter() == nullptr || m_LogicalPageSize.cx <= 0 ||
        m_LogicalPageSize.cy <= 0)
    {
        return;
    }
    const CFont* oldFont = dc->SelectFont(&m_PrinterFont);
    dc->Painter()->save();
    SetPrintOrigin(dc, CPoint(-m_nLeftMargin * m_CharSize.cx, 0));

    info->m_rectDraw =
        CRect(0, 0, m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx,
              m_nHeaderHeight * m_CharSize.cy);
    PrintHeader(dc, info);
    OffsetPrintOrigin(dc, 0, -m_nHeaderHeight * m_CharSize.cy);
    OffsetPrintOrigin(dc, 0, -m_nGap * m_CharSize.cy);
    OffsetPrintOrigin(dc, 0, -GetFixedRowHeight());

    // Pages go band by band: the pages across one band of rows, then the next band.
    int page = info->m_nCurPage;
    // Page numbers start at 1, hence the subtraction. With two pages across, page 5 gives band 2
    // and across 0: the third band of rows with the first band of columns.
    int band = (page - 1) / m_nPageMultiplier;
    int across = (page - 1) % m_nPageMultiplier;
    std::vector<int> rows = PrintRowBands();
    std::vector<int> cols = PrintColumnBands();
    m_nCurrPrintRow =
        band < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(band)] : GetRowCount();
    m_nCurrPrintRowEnd = band + 1 < static_cast<int>(rows.size())
                             ? rows[static_cast<std::size_t>(band) + 1]
                             : GetRowCount();
    m_nCurrPrintCol = cols[static_cast<std::size_t>(across)];
    m_nCurrPrintColEnd = across + 1 < static_cast<int>(cols.size())
                             ? cols[static_cast<std::size_t>(across) + 1]
                             : GetColumnCount();

    PrintFixedColumns(dc, info);

    int fixedWidth = GetFixedColumnWidth();
    int fixedHeight = GetFixedRowHeight();
    info->m_rectDraw.bottom = fixedHeight;
    OffsetPrintOrigin(dc, 0, fixedHeight);
    PrintFixedRows(dc, info);
    OffsetPrintOrigin(dc, -fixedWidth, -fixedHeight);

    // A grid without body rows still has one band, which starts at the row count, so its page ends
    // after the headings and gets neither cells nor a footer.
    if (m_nCurrPrintRow < GetRowCount())
    {
        CPen oldPen = dc->SelectPen({PS_SOLID, 0, m_crGridLineColour});
        CRect rect;
        // Rectangles include their last unit, so starting from -1 puts the first row at 0. A row
        // 20 high covers 0 to 19 and the next one starts at 20; the columns are laid out the same
        // way from rect.right.
        rect.bottom = -1;
        for (int row = m_nCurrPrintRow; row < m_nCurrPrintRowEnd; ++row)
        {
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + GetRowHeight(row) - 1;
            rect.right = -1;
            for (int col = m_nCurrPrintCol; col < m_nCurrPrintColEnd; ++col)
            {
                rect.left = rect.right + 1;
                rect.right = rect.left + GetColumnWidth(col) - 1;
                if (rect.right > m_nPageWidth && col != m_nCurrPrintCol)
                {
                    break;
                }
                if (CGridCellBase* cell = GetCell(row, col))
                {
                    cell->PrintCell(dc, row, col, rect);
                }
                int topOffset = row == m_nCurrPrintRow ? 0 : 1;
                PrintCellLines(dc, rect, col != 0 ? 1 : 0, topOffset,
                               row == 0 ? std::optional<int>(rect.top) : std::nullopt,
                               col == 0 ? std::optional<int>(rect.left) : std::nullopt);
            }
        }
        dc->SelectPen(oldPen);

        info->m_rectDraw.top = 0;
        info->m_rectDraw.bottom = m_nFooterHeight * m_CharSize.cy;
        // Puts y 0 at the top of the footer strip: on a page 1333 high with a footer of 32 the
        // origin becomes -1301. The left and right edges of m_rectDraw are still those set for the
        // header, so both rules have the same length.
        SetPrintOrigin(dc, CPoint(-m_nLeftMargin * m_CharSize.cx,
                                  -m_LogicalPageSize.cy + m_nFooterHeight * m_CharSize.cy));
        PrintFooter(dc, info);
    }
    dc->Painter()->restore();
    dc->SelectFont(oldFont);
}

// Each cell draws its bottom and right lines, and its neighbours' lines serve as its top and left.
// The offsets start a line one unit earlier so that it joins the neighbour's, and callers pass 0
// where there is no neighbour to join. The extra positions add a top or left line where no
// neighbour supplies one.
void CGridCtrl::PrintCellLines(CDC* dc, const CRect& rect, int leftOffset, int topOffset,
                               std::optional<int> extraTop, std::optional<int> extraLeft)
{
    if (m_nGridLines == kGridLinesHorz || m_nGridLines == kGridLinesBoth)
    {
        dc->MoveTo(rect.left - leftOffset, rect.bottom);
        dc->LineTo(rect.right + 1, rect.bottom);
        if (extraTop)
        {
            dc->MoveTo(rect.left - leftOffset, *extraTop);
            dc->LineTo(rect.right + 1, *extraTop);
        }
    }
    if (m_nGridLines == kGridLinesVert || m_nGridLines == kGridLinesBoth)
    {
        dc->MoveTo(rect.right, rect.top - topOffset);
        dc->LineTo(rect.right, rect.bottom + 1);
        if (extraLeft)
        {
            dc->MoveTo(*extraLeft, rect.top - topOffset);
            dc->LineTo(*extraLeft, rect.bottom + 1);
        }
    }
}

// rect goes in and out: its right edge carries over from one call to the next, so PrintFixedRows
// can draw the fixed columns and then have the page's own columns follow directly. The width limit
// includes the fixed columns because x starts at them here, while the body loop in OnPrint starts
// after them.
void CGridCtrl::PrintRowCells(int firstCol, int endCol, int row, CRect& rect, CDC* dc,
                              bool& leftEdge)
{
    int topOffset = row != 0 ? 1 : 0;
    for (int col = firstCol; col < endCol; ++col)
    {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        if (rect.right > m_nPageWidth + GetFixedColumnWidth() && col != firstCol)
        {
            break;
        }
        if (CGridCellBase* cell = GetCell(row, col))
        {
            cell->PrintCell(dc, row, col, rect);
        }
        PrintCellLines(dc, rect, col != 0 ? 1 : 0, topOffset,
                       row == 0 ? std::optional<int>(rect.top) : std::nullopt,
                       leftEdge ? std::optional<int>(rect.left - 1) : std::nullopt);
        leftEdge = false;
    }
}

void CGridCtrl::PrintFixedRows(CDC* dc, CPrintInfo* /*info*/)
{
    const CFont* oldFont = dc->SelectFont(&m_PrinterFont);
    CPen oldPen = dc->SelectPen({PS_SOLID, 0, m_crGridLineColour});
    CRect rect;
    rect.bottom = -1;
    bool leftEdge = true;
    for (int row = 0; row < GetFixedRowCount(); ++row)
    {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        // The fixed columns' headings repeat on every page across.
        bool keep = leftEdge;
        PrintRowCells(0, GetFixedColumnCount(), row, rect, dc, leftEdge);
        leftEdge = keep;
        PrintRowCells(m_nCurrPrintCol, m_nCurrPrintColEnd, row, rect, dc, leftEdge);
    }
    dc->SelectPen(oldPen);
    dc->SelectFont(oldFont);
}

// Walks down each fixed column through the rows of the current band only, so the labels stand
// beside the body rows of the same page. It reads m_nCurrPrintRow and m_nCurrPrintRowEnd, which
// OnPrint must have set for this page.
void CGridCtrl::PrintFixedColumns(CDC* dc, CPrintInfo* /*info*/)
{
    const CFont* oldFont = dc->SelectFont(&m_PrinterFont);
    CPen oldPen = dc->SelectPen({PS_SOLID, 0, m_crGridLineColour});
    CRect rect;
    rect.right = -1;
    bool topEdge = true;
    for (int col = 0; col < GetFixedColumnCount(); ++col)
    {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        rect.bottom = -1;
        for (int row = m_nCurrPrintRow; row < m_nCurrPrintRowEnd; ++row)
        {
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + GetRowHeight(row) - 1;
            if (CGridCellBase* cell = GetCell(row, col))
            {
                cell->PrintCell(dc, row, col, rect);
            }
            PrintCellLines(dc, rect, col != 0 ? 1 : 0, row != 0 ? 1 : 0,
                           topEdge ? std::optional<int>(rect.top - 1) : std::nullopt,
                           col == 0 ? std::optional<int>(rect.left) : std::nullopt);
            topEdge = false;
        }
    }
    dc->SelectPen(oldPen);
    dc->SelectFont(oldFont);
}

void CGridCtrl::PrintHeader(CDC* dc, CPrintInfo* info)
{
    LOGFONT lf = m_PrinterFont.GetLogFont();
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(lf);
    const CFont* oldFont = dc->SelectFont(&bold);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect rect = info->m_rectDraw;
    std::string window;
    for (const QWidget* w = parentWidget(); w != nullptr && window.empty(); w = w->parentWidget())
    {
        window = w->windowTitle().toLatin1().toStdString();
    }
    if (!window.empty())
    {
        // DT_NOPREFIX prints an ampersand in a title as it is, where it would otherwise be taken
        // as the mark of an underlined letter.
        dc->DrawText(window, &rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    std::string app = QGuiApplication::applicationDisplayName().toLatin1().toStdString();
    if (!app.empty())
    {
        dc->DrawText(app, &rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    CPen oldPen = dc->SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.right, rect.bottom);
    dc->SelectPen(oldPen);
    dc->SetBkMode(oldMode);
    // The bold font is a local object that was selected by its address, so the old font has to be
    // selected again before this method returns.
    dc->SelectFont(oldFont);
}

void CGridCtrl::PrintFooter(CDC* dc, CPrintInfo* info)
{
    CRect rect = info->m_rectDraw;
    CPen oldPen = dc->SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->SelectPen(oldPen);
    LOGFONT lf = m_PrinterFont.GetLogFont();
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(lf);
    const CFont* oldFont = dc->SelectFont(&bold);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    char page[64];
    std::snprintf(page, sizeof page, "Page %d of %d", info->m_nCurPage, m_nPageCount);
    dc->DrawText(page, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    char when[128] = {};
    const std::tm local = platform::LocalTime(platform::Now());
    // strftime answers 0 when the text does not fit, and the buffer's contents are then
    // unspecified, so the date is left out in that case.
    if (std::strftime(when, sizeof when, "%c", &local) > 0)
    {
        dc->DrawText(when, &rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

// Ends the life of the font made in OnBeginPrinting. The page, header and footer methods all use
// it, so no page may be drawn after this until a new OnBeginPrinting.
void CGridCtrl::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/)
{
    m_PrinterFont.DeleteObject();
}
