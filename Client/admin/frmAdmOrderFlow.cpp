/*
 * Lists order events in a grid, filled from the day's log when the view is made, from two event
 * channels, and on request by OnRefresh. The channels call the static OnOrderEvent, which recovers
 * the frame from its context and passes the event to AddEvent. Rows are written through m_sink,
 * which AddEvent tests because listening starts in the constructor, before MakeView has run.
 */
#include "frmAdmOrderFlow.h"

#include "AppCommands.h"
#include "CGridCtrl.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "GridView.h"
#include "OrderFlowRows.h"
#include "Prompts.h"

frmAdmOrderFlow::frmAdmOrderFlow()
{
    AddEventListener(EvOrderEvent, this, &frmAdmOrderFlow::OnOrderEvent);
    AddEventListener(EvOrderFlow, this, &frmAdmOrderFlow::OnOrderEvent);
}

frmAdmOrderFlow::~frmAdmOrderFlow()
{
    // The same channel, context and function as in the constructor; a listener left behind would
    // be handed a destroyed frame.
    RemoveEventListener(EvOrderEvent, this, &frmAdmOrderFlow::OnOrderEvent);
    RemoveEventListener(EvOrderFlow, this, &frmAdmOrderFlow::OnOrderEvent);
}

QWidget* frmAdmOrderFlow::MakeView()
{
    GridView* view =
        MakeGrid(OrderFlowRows::kHeadings, OrderFlowRows::kColumnCount, QSize(760, 360));
    // Loaded after the grid is made and before AutoSize, so that the log's rows count in the
    // fitted sizes.
    LoadOrderLog();
    view->Grid()->AutoSize();
    return view;
}

int frmAdmOrderFlow::OnOrderEvent(int /*channel*/, void* context, void* data, int /*argument*/)
{
    // The context is the this pointer given to AddEventListener; both channels' data is read as an
    // st_OrderEvent.
    auto* frame = static_cast<frmAdmOrderFlow*>(context);
    if (frame != nullptr && data != nullptr)
        frame->AddEvent(*static_cast<const st_OrderEvent*>(data));
    return 0;
}

void frmAdmOrderFlow::AddEvent(const st_OrderEvent& event)
{
    if (m_sink)
        OrderFlowRows::AddEvent(*m_sink, event);
}

void frmAdmOrderFlow::LoadOrderLog()
{
    if (m_sink)
        OrderFlowRows::LoadOrderLog(*m_sink, OrderFlowRows::TodaysLogPath());
}

void frmAdmOrderFlow::OnRefresh()
{
    std::string message;
    if (!OrderFlowRows::Refresh(*m_sink, message))
        platform::MessageBox(message);
}

void frmAdmOrderFlow::OnExport()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, false, OFN_OVERWRITEPROMPT, "Export Order Flow file",
                                "CSV Desktop File(*.CSV)|*.CSV *.csv||", "CSV"))
        return;
    // The file is opened for the user only when Save reports success.
    if (m_view->Grid()->Save(path.c_str(), ','))
        AppCommands::ShellExecute("open", path);
}

void frmAdmOrderFlow::OnCommand(int id)
{
    if (id == ID_PRINT_DATA)
        m_view->Grid()->Print();
    else if (id == ID_EXPORT_DATA)
        OnExport();
    else if (id == ID_REFRESH_DATA)
        OnRefresh();
}

void frmAdmOrderFlow::OnPopup(QPoint globalPoint)
{
    // The menu gets a point 3 pixels left of and above the given one: (100, 80) becomes (97, 77).
    m_menu.Popup(platform::CommandEntries({{ID_PRINT_DATA, "Print Data"},
                                           {ID_EXPORT_DATA, "Export Data"},
                                           {ID_REFRESH_DATA, "Refresh Data"}},
                                          [this](int id) { OnCommand(id); }),
                 globalPoint - QPoint(3, 3), m_view);
}
