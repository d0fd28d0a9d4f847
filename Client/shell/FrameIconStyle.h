#pragma once
// The application's style, unchanged in looks, that makes the title-bar icons once. Every MDI
// child frame asks the style for its system menu's icons as it is made, and the stock styles
// read and decode those pictures again for every request: a desktop of a few dozen windows
// spent a good part of its load there. GUI thread; the application owns it once installed.

#include <QIcon>
#include <QProxyStyle>

#include <map>

class FrameIconStyle : public QProxyStyle
{
public:
    // Wraps the application's current style, once; later calls change nothing.
    static void Install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    explicit FrameIconStyle(QStyle* base);

    mutable std::map<int, QIcon> m_icons;
};
