/*
 * Shows a column of buttons that each run one diagnostic action, and installs the mouse shortcut
 * that opens this dialog. InstallOpener puts one event filter on the frame and its menu bar; a
 * matching click there creates the dialog and runs it modally.
 */
#include "CDiagDlg.h"

#include "DlgItem.h"
#include "FrameSession.h"
#include "OwnedDialog.h"
#include "PerfSlots.h"
#include "QtPrompts.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Its parent is the frame, so the filter lives as long as the window it maps clicks into.
class DiagCornerFilter : public QObject
{
public:
    explicit DiagCornerFilter(QWidget* frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || !(mouse->modifiers() & Qt::ControlModifier))
            return false;
        // The click may have reached the menu bar, so its position is taken from global
        // coordinates into the frame's own.
        QPoint at = m_frame->mapFromGlobal(mouse->globalPosition().toPoint());
        // With a corner of 16, positions 0 to 15 count on both axes and 16 is outside.
        if (at.x() < 0 || at.y() < 0 || at.x() >= CDiagDlg::kCorner || at.y() >= CDiagDlg::kCorner)
            return false;
        platform::OwnedDialog<CDiagDlg>(m_frame).Run();
        return true;
    }

private:
    QWidget* m_frame;
};

} // namespace

CDiagDlg::CDiagDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Diagnostics"));
    auto* layout = new QVBoxLayout(this);
    struct Button
    {
        const char* text;
        int id;
        std::function<void()> action;
    };
    const Button buttons[] = {
        {"Show Perf Counter", IDC_SHOW_COUNTERS, &ShowPerfCounters},
        {"Init Perf Counter", IDC_INIT_COUNTERS, &ResetPerfCounters},
        {"QuoteServer", IDC_QUOTE_SERVER, [] { GetFrameSession().ResumePollThread(); }},
        {"Show Perf Log", IDC_SHOW_TRACE, &ShowPerfTrace},
    };
    for (const Button& b : buttons)
    {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        controls::SetDlgCtrlID(button, b.id);
        // The connection keeps its own copy of the action, as the button table ends with the
        // constructor.
        connect(button, &QPushButton::clicked, this, b.action);
        layout->addWidget(button);
    }
}

void CDiagDlg::InstallOpener(QWidget* frame)
{
    auto* filter = new DiagCornerFilter(frame);
    frame->installEventFilter(filter);
    // Looked up once, so the menu bar must already exist when this is called.
    if (QMenuBar* bar = frame->findChild<QMenuBar*>())
        bar->installEventFilter(filter);
}

int CDiagDlg::Run()
{
    return platform::ExecModal(*this);
}
