#pragma once
// The MDI frame of an administrator window that is a form rather than a trading window,
// registered by class name so its Admin menu entry opens it. Derived is the final class: it
// names itself with kClass, makes its view in MakeView() and finishes in OnOpened() once its
// frame is made (and, for a single frame, is the open one). With Single, one at most: a second
// request leaves the open frame the only one and Get() finds it; without it, every request
// makes a new frame. GUI thread; lives as a child of its MDI frame.

#include "CWndMdiFrm.h"
#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;

template <class Derived, bool Single = true> class AdminFrame : public MdiFormFrame
{
public:
    AdminFrame() : MdiFormFrame(Derived::kClass) {}

    // The registered class's maker.
    static QWidget* CreateFrame(int iconId)
    {
        if constexpr (Single)
        {
            if (s_open != nullptr)
                return s_open->Frame();
        }
        auto* frame = new Derived;
        if (!frame->Create(iconId, frame->MakeView()))
            return nullptr;
        if constexpr (Single)
            s_open = frame;
        frame->OnOpened();
        return frame->Frame();
    }
    // The open frame, or null.
    static Derived* Get() requires Single { return static_cast<Derived*>(s_open.data()); }

protected:
    void OnOpened() {}

private:
    inline static QPointer<MdiFormFrame> s_open;
};
