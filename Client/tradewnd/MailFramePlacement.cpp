/*
 * Reads a mail frame's rect from the configuration as text and applies it, or has the frame placed
 * as a new one; Save writes the rect back under the same key.
 */
#include "MailFramePlacement.h"

#include "CSystem.h"
#include "CWndMdiFrm.h"
#include "MailWndPos.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

constexpr const char* kKey = "WNDPOS";
constexpr size_t kValueChars = 49;

} // namespace

void MailFramePlacement::Apply(QMdiSubWindow* frame, const char* id)
{
    auto* host = dynamic_cast<CWndMdiFrm*>(frame);
    const QWidget* view = frame->widget();
    const QSize client =
        view != nullptr ? view->sizeHint().expandedTo(view->minimumSizeHint()) : frame->size();
    const char* stored = GetSystem().ReadCfgStr(id, kKey);
    std::string text = stored != nullptr ? stored : "";
    // Only the first 49 characters are parsed.
    if (text.size() > kValueChars)
        text.resize(kValueChars);
    const MailWndPos pos = MailWndPos::Parse(text);
    // Without a parent the area counts as 0 by 0 in the check of the stored rect.
    const QWidget* area = frame->parentWidget();
    const int width = area != nullptr ? area->width() : 0;
    const int height = area != nullptr ? area->height() : 0;
    if (text.empty() || !pos.Usable(width, height))
    {
        if (host != nullptr)
            host->PlaceInVisibleArea(client);
        return;
    }
    frame->setGeometry(pos.x, pos.y, pos.cx, pos.cy);
    if (host != nullptr)
        host->KeepInVisibleArea();
}

void MailFramePlacement::Save(const QRect& rect, const char* id)
{
    // An empty rect, such as a default QRect, does not overwrite the stored placement.
    if (rect.width() <= 0)
        return;
    const MailWndPos pos{rect.x(), rect.y(), rect.width(), rect.height()};
    GetSystem().WriteCfgStr(id, kKey, pos.Format().c_str());
}
