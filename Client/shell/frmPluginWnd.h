#pragma once
// A small window that hosts one window of a plug-in: the user picks one of the names the
// loaded plug-ins offer and the first plug-in that creates it owns the child. Desktop files
// keep the name and the plug-in's own settings after the layout block. GUI thread; owns the
// child.

#include "CWndFrm.h"

#include <QPointer>

#include <string>
#include <vector>

class CPlugInBase;

class frmPluginWnd : public CWndFrm
{
public:
    static constexpr int kIconId = 147;
    // A name holds at most this many characters.
    static constexpr int kMaxName = 19;
    static const WndClass kClass;

    frmPluginWnd();
    ~frmPluginWnd() override;

    // Registers the class for desktop files and the registry.
    static void RegisterClass();
    // The PlugIn Window command: a new, empty window in the main frame. Null when there is no
    // main frame.
    static frmPluginWnd* Open();

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // The names every loaded plug-in offers, in table order.
    static std::vector<std::string> CollectNames();
    // Asks for a name among CollectNames and creates it; nothing while a child is shown.
    void ChooseWindow();
    // Asks each plug-in in table order until one creates the window; 1 when one did. The name
    // is kept (cut to kMaxName) either way.
    int CreateByName(const char* name);

    const char* GetName() const { return m_name; }
    QWidget* GetChild() const { return m_child; }
    CPlugInBase* GetOwner() const { return m_owner; }

    bool OnCommand(int id) override;
    bool PreTranslateMessage(QKeyEvent* event) override;
    // After the base block: the name and its NUL, then the owning plug-in's settings.
    int SaveLayout(void* buffer, int max) override;
    int LoadLayout(const void* block, int length) override;

protected:
    void OnDestroy() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DestroyChild();

    char m_name[kMaxName + 1] = {};
    QPointer<QWidget> m_child; // the plug-in may delete it itself
    CPlugInBase* m_owner = nullptr;
};
