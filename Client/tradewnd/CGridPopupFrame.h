#pragma once
// A small tool window that holds one child (id 59648) over its whole client area and keeps
// its screen rectangle under "WndPos" of the section named after it. GUI thread; the child is
// the caller's, parented to the frame.

#include "CRect.h"

#include <QWidget>

#include <string>

class CGridPopupFrame : public QWidget
{
public:
    static constexpr int kChildId = 59648;
    static constexpr CRect kDefaultRect{100, 100, 200, 300};

    CGridPopupFrame();
    ~CGridPopupFrame() override;

    // The section the rectangle is kept under; empty keeps nothing.
    void SetName(const char* name) { m_name = name ? name : ""; }
    // Places the window at the stored rectangle (else the default) over parent (the main
    // window when null) and shows it; non-zero on success, else "Create Popup Frame Fail".
    int CreatePopup(QWidget* parent);
    // The child that fills the client area.
    void SetChild(QWidget* child);
    QWidget* GetChild() const { return m_child; }
    // Stores the window rectangle under "WndPos".
    void SavePosition();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::string m_name;
    QWidget* m_child = nullptr;
};
