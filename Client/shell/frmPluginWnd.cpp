/*
 * Hosts one plug-in widget inside a desktop window. A name, picked by the user or read from a
 * saved layout, goes to CreateByName, which offers it to the plug-ins and remembers the child and
 * the one that made it. Key events and settings then go to that owner through guarded calls. The
 * child and owner are set and cleared together here, but the child can also vanish by itself, so
 * code that needs both tests both.
 */
#include "frmPluginWnd.h"

#include "CInputBox.h"
#include "CPlugInBase.h"
#include "PlugInGuard.h"
#include "PlugInHost.h"
#include "Prompts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cstring>

const WndClass frmPluginWnd::kClass{"frmPluginWnd", []() -> CWndFrm* { return new frmPluginWnd; }};

frmPluginWnd::frmPluginWnd()
{
    RegisterWnd();
}

frmPluginWnd::~frmPluginWnd()
{
    UnregisterWnd();
}

void frmPluginWnd::RegisterClass()
{
    RegisterWndClass(kClass);
}

frmPluginWnd* frmPluginWnd::Open()
{
    auto* wnd = new frmPluginWnd;
    return wnd->CreateWnd(kIconId, false) ? wnd : nullptr;
}

std::vector<std::string> frmPluginWnd::CollectNames()
{
    std::vector<std::string> names;
    for (CPlugInBase* plugIn : PlugInHost::Get().GetPlugIns())
    {
        // Indexes run from 0 to 9 and the first null ends the list, so a name behind a gap is not
        // found.
        for (int i = 0; i < 10; ++i)
        {
            const char* name = shell::GuardPlugInCall<const char*>(
                "GetPlugWndName", nullptr, [&] { return plugIn->GetPlugWndName(i); });
            if (name == nullptr)
                break;
            names.emplace_back(name);
        }
    }
    return names;
}

void frmPluginWnd::ChooseWindow()
{
    if (m_child != nullptr)
        return;
    std::vector<std::string> names = CollectNames();
    // These pointers refer into names, which must stay unchanged while the box uses them.
    std::vector<const char*> choices;
    for (const std::string& name : names)
        choices.push_back(name.c_str());
    CInputBox box;
    box.SetChoices(static_cast<int>(choices.size()), choices.data());
    // The modal box runs an event loop in which this window can be destroyed; alive is tested
    // before any member is used again.
    QPointer<frmPluginWnd> alive(this);
    int answer =
        box.DoModal(this, "Please select Plugin window first", "Plugin window Name", "", false);
    if (alive && answer == IDOK && !box.GetResult().empty())
        CreateByName(box.GetResult().c_str());
}

void frmPluginWnd::DestroyChild()
{
    delete m_child;
    m_child = nullptr;
    m_owner = nullptr;
}

int frmPluginWnd::CreateByName(const char* name)
{
    if (name == nullptr)
        return 0;
    // Copy first: name may be our own buffer.
    char wanted[kMaxName + 1] = {};
    // Copies at most 19 characters into 20 zeroed bytes, so the last byte stays NUL. A name of 25
    // characters keeps its first 19.
    std::strncpy(wanted, name, kMaxName);
    DestroyChild();
    for (CPlugInBase* plugIn : PlugInHost::Get().GetPlugIns())
    {
        DestroyChild();
        QWidget* child = shell::GuardPlugInCall<QWidget*>("CreatePlugWnd", nullptr, [&] {
            return plugIn->CreatePlugWnd(wanted, this, CPlugInBase::kWndId);
        });
        if (child != nullptr)
        {
            m_child = child;
            m_owner = plugIn;
            // Qt hides a widget when its parent changes, so show has to come after this step.
            if (child->parentWidget() != this)
                child->setParent(this);
            child->setObjectName(QString::number(kPaneId));
            child->setGeometry(contentsRect());
            child->show();
            break;
        }
    }
    // Kept even when no plug-in made the window, so a later save still writes the wanted name.
    std::memcpy(m_name, wanted, sizeof m_name);
    return m_child != nullptr ? 1 : 0;
}

bool frmPluginWnd::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        ChooseWindow();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

void frmPluginWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_child == nullptr)
    {
        event->accept();
        ChooseWindow();
        return;
    }
    CWndFrm::mousePressEvent(event);
}

bool frmPluginWnd::PreTranslateMessage(QKeyEvent* event)
{
    if (m_owner != nullptr)
    {
        // The call can end in DestroyChild, which clears m_owner, so the pointer is held locally.
        CPlugInBase* owner = m_owner;
        int taken = shell::GuardPlugInCall("PreTranslateMessage", 0,
                                           [&] { return owner->PreTranslateMessage(event); });
        if (taken != 0)
            return true;
    }
    return CWndFrm::PreTranslateMessage(event);
}

int frmPluginWnd::SaveLayout(void* buffer, int max)
{
    int used = CWndFrm::SaveLayout(buffer, max);
    if (used == 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    int nameSize = static_cast<int>(std::strlen(m_name)) + 1;
    // Without room for the name and its NUL the whole save fails with 0, and no half-written name
    // is reported.
    if (max - used < nameSize)
        return 0;
    std::memcpy(out + used, m_name, static_cast<size_t>(nameSize));
    used += nameSize;
    if (m_owner != nullptr && m_child != nullptr)
    {
        int room = max - used;
        CPlugInBase* owner = m_owner;
        int written = shell::GuardPlugInCall(
            "SaveSettings", 0, [&] { return owner->SaveSettings(m_child, out + used, room); });
        // Limits the plug-in's reported size to the room it was given: with 50 bytes left, an
        // answer of 80 counts as 50 and a negative one as 0.
        used += std::clamp(written, 0, room);
    }
    return used;
}

int frmPluginWnd::LoadLayout(const void* block, int length)
{
    QPointer<frmPluginWnd> alive(this);
    int used = CWndFrm::LoadLayout(block, length);
    if (used == 0 || !alive)
        return 0;
    const auto* in = static_cast<const char*>(block);
    const char* name = in + used;
    // The search stops at the end of the block, so a name without a NUL is not read past it.
    const void* end = std::memchr(name, '\0', static_cast<size_t>(length - used));
    if (end == nullptr)
        return used; // no name: an empty window
    // Steps over the name and its NUL: "ABC" adds 4. The plug-in's settings start right there.
    used += static_cast<int>(static_cast<const char*>(end) - name) + 1;
    CreateByName(name);
    if (m_owner != nullptr && m_child != nullptr)
    {
        int rest = length - used;
        CPlugInBase* owner = m_owner;
        int consumed = shell::GuardPlugInCall(
            "LoadSettings", 0, [&] { return owner->LoadSettings(m_child, in + used, rest); });
        used += std::clamp(consumed, 0, rest);
    }
    return used;
}

void frmPluginWnd::OnDestroy()
{
    // The plug-in's child goes first, while this window is still registered and its base part
    // intact.
    DestroyChild();
    UnregisterWnd();
    CWndFrm::OnDestroy();
}
