#include "FrameIconStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// The title bar's icons: pictures of the style alone, the same whatever widget asks.
bool IsTitleBarIcon(QStyle::StandardPixmap icon)
{
    switch (icon)
    {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
        return true;
    default:
        return false;
    }
}

} // namespace

FrameIconStyle::FrameIconStyle(QStyle* base) : QProxyStyle(base) {}

void FrameIconStyle::Install()
{
    QStyle* current = QApplication::style();
    if (current == nullptr || dynamic_cast<FrameIconStyle*>(current) != nullptr)
        return;
    // A style of the same name in place of the current one, which setStyle deletes.
    QStyle* base = QStyleFactory::create(current->name());
    if (base == nullptr)
        return;
    QApplication::setStyle(new FrameIconStyle(base));
}

QIcon FrameIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                   const QWidget* widget) const
{
    if (option != nullptr || !IsTitleBarIcon(icon))
        return QProxyStyle::standardIcon(icon, option, widget);
    auto it = m_icons.find(icon);
    if (it == m_icons.end())
        it = m_icons.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
    return it->second;
}
