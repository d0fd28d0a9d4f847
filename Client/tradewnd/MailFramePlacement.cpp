#include "MailFramePlacement.h"

#include "CSystem.h"
#include "MailWndPos.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

constexpr const char* kKey = "WNDPOS";
constexpr size_t kValueChars = 49;

} // namespace

void MailFramePlacement::Apply(QMdiSubWindow* frame, const char* id)
{
    const char* stored = GetSystem().ReadCfgStr(id, kKey);
    std::string text = stored != nullptr ? stored : "";
    if (text.size() > kValueChars)
        text.resize(kValueChars);
    if (text.empty())
        return;
    const MailWndPos pos = MailWndPos::Parse(text);
    const QWidget* area = frame->parentWidget();
    const int width = area != nullptr ? area->width() : 0;
    const int height = area != nullptr ? area->height() : 0;
    if (!pos.Usable(width, height))
        return;
    frame->setGeometry(pos.x, pos.y, pos.cx, pos.cy);
}

void MailFramePlacement::Save(const QRect& rect, const char* id)
{
    if (rect.width() <= 0)
        return;
    const MailWndPos pos{rect.x(), rect.y(), rect.width(), rect.height()};
    GetSystem().WriteCfgStr(id, kKey, pos.Format().c_str());
}
