/*
 * Carries a panel's numbered request up to the nearest hosting ancestor, either within the call or
 * through a zero-delay timer.
 */
#include "PanelHost.h"

#include "ControlOwner.h"

#include <QTimer>

#include <utility>

PanelHost* PanelHost::Of(const QWidget* panel)
{
    return controls::OwnerOf<PanelHost>(panel);
}

int PanelHost::Send(const QWidget* panel, int code, int argument, const std::string& text)
{
    PanelHost* host = Of(panel);
    return host != nullptr ? host->OnPanelMsg(code, argument, text) : 0;
}

void PanelHost::Post(const QWidget* panel, int code, int argument, std::string text)
{
    PanelHost* host = Of(panel);
    // The timer needs a QObject as context, so a host that is not a widget gets nothing posted.
    auto* widget = dynamic_cast<QWidget*>(host);
    if (widget == nullptr)
        return;
    // The widget as context: a host closed meanwhile never hears the code.
    QTimer::singleShot(0, widget, [host, code, argument, text = std::move(text)] {
        host->OnPanelMsg(code, argument, text);
    });
}
