#include "FrameIconStyle.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels of an icon at the size a title bar draws it, so two icons compare by their picture.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// Installed, the style keeps the looks of the style it replaces: a style of the same name
// beneath, the same palette and the pictures of the icons, the title bar's made once and every
// other still asked of the style.
TEST(FrameIconStyle, KeepsTheLooksAndMakesTheTitleBarIconsOnce)
{
    const QString name = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    const QImage close =
        Picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    const QImage open = Picture(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));

    FrameIconStyle::Install();
    QStyle* style = QApplication::style();
    FrameIconStyle::Install();
    ASSERT_EQ(QApplication::style(), style);
    ASSERT_NE(dynamic_cast<FrameIconStyle*>(style), nullptr);
    EXPECT_EQ(static_cast<FrameIconStyle*>(style)->baseStyle()->name(), name);
    EXPECT_EQ(QApplication::palette(), palette);

    const QIcon first = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_EQ(style->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey(), first.cacheKey());
    EXPECT_EQ(Picture(first), close);
    EXPECT_EQ(Picture(style->standardIcon(QStyle::SP_DialogOpenButton)), open);

    // A frame made now takes the made icons into its system menu.
    auto frame = std::make_unique<QMdiSubWindow>();
    bool shared = false;
    for (QAction* action : frame->systemMenu()->actions())
        shared = shared || action->icon().cacheKey() == first.cacheKey();
    EXPECT_TRUE(shared);
}

} // namespace
