#pragma once
// The window that hosts the montage panels (the montage, the option chain window) hears the
// panels' requests here, as the numbered codes of the panels' private message. A panel sends a
// code when it needs the answer at once and posts it when the host may act once the current
// event is handled. GUI thread.

#include <string>

class QWidget;

class PanelHost
{
public:
    // Message codes.
    static constexpr int kSetSymbol = 1;        // text: the symbol
    static constexpr int kRedrawLv2 = 2;        // both book sides again
    static constexpr int kNextMontage = 3;      // activate the next montage
    static constexpr int kDragSymbol = 4;       // start dragging the symbol
    static constexpr int kResubscribe = 5;      // re-send the book subscriptions
    static constexpr int kOrderEntryToggle = 6; // argument 0 flip, 1 show, 2 hide

    virtual ~PanelHost() = default;
    // Always 0.
    virtual int OnPanelMsg(int code, int argument, const std::string& text) = 0;

    // The nearest ancestor of panel that hosts panels, or null.
    static PanelHost* Of(const QWidget* panel);
    // The host answers at once; 0 without a host.
    static int Send(const QWidget* panel, int code, int argument = 0, const std::string& text = {});
    // The host handles the code after the current event, unless it is gone by then.
    static void Post(const QWidget* panel, int code, int argument = 0, std::string text = {});
};
