/*
 * Keeps a tool bar's buttons as a plain list and makes the Qt actions from it anew when the list
 * or the picture folder changes. Rebuild binds each button's action to Press, which sends a script
 * to OnButtonText and any other button's id to the command handler. A Layout is a snapshot of
 * visibility, dock area and buttons: Current takes it and Apply puts it back, for the default
 * state as well as for saved settings. LoadSetting parses a whole block into a local Layout first,
 * so a bad block never reaches the bar.
 */
#include "CToolBarEx.h"

#include "ContextMenu.h"
#include "LeWriter.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMainWindow>

#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> g_ready{false};

constexpr char kTag[4] = {'T', 'B', 'E', 'X'};
constexpr uint32_t kFormat = 1;
// Bounds of a block we are willing to read back.
constexpr int32_t kMaxButtons = 512;
constexpr uint16_t kMaxText = 1024;

void PutText(std::string& out, const std::string& text)
{
    // Longer text is cut to kMaxText bytes, so the length fits its 16 bits and GetText accepts it:
    // 1500 bytes are written as the length 1024 and the first 1024 bytes.
    uint16_t n = static_cast<uint16_t>(std::min<size_t>(text.size(), kMaxText));
    char lead[2];
    platform::LeWriter(lead, sizeof lead).U16(n);
    out.append(lead, sizeof lead);
    out.append(text, 0, n);
}

bool GetText(platform::LeReader& in, std::string& text)
{
    uint16_t n = in.U16();
    // The length is checked against the bound and the bytes left before the string is resized, so
    // a damaged length neither allocates for nothing nor reads past the block.
    if (!in.Ok() || n > kMaxText || n > in.Remaining())
        return false;
    text.resize(n);
    in.Bytes(text.data(), n);
    return in.Ok();
}

} // namespace

void ToolBarDllInit()
{
    g_ready = true;
}

bool IsToolBarDllReady()
{
    return g_ready;
}

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

CToolBarEx::~CToolBarEx() = default;

bool CToolBarEx::CreateEx(QMainWindow* frame, int controlId)
{
    if (frame == nullptr)
        return false;
    m_controlId = controlId;
    setParent(frame);
    setObjectName(QStringLiteral("ToolBar%1").arg(controlId));
    return true;
}

bool CToolBarEx::LoadToolBar(const std::vector<ToolBarButton>& buttons)
{
    m_buttons = buttons;
    Rebuild();
    return true;
}

void CToolBarEx::SetBitmapPath(const std::string& folder)
{
    m_bitmapPath = folder;
    Rebuild();
}

void CToolBarEx::SetToolBarInfoForCustomization(const std::vector<ToolBarButton>* extra)
{
    m_extra = extra ? *extra : std::vector<ToolBarButton>{};
}

void CToolBarEx::MarkDefaultState()
{
    m_default = Current();
}

void CToolBarEx::RestoreDefaultState()
{
    // Needs an earlier MarkDefaultState: until then m_default has no buttons, and restoring it
    // would empty the bar.
    Apply(m_default);
}

void CToolBarEx::SetCommandHandler(std::function<void(int)> handler)
{
    m_commandHandler = std::move(handler);
}

void CToolBarEx::SetCommandState(std::function<bool(int)> enabled)
{
    m_commandState = std::move(enabled);
    UpdateCommandState();
}

void CToolBarEx::UpdateCommandState()
{
    if (!m_commandState)
        return;
    for (QAction* action : actions())
    {
        const int id = action->data().toInt();
        // Id 0 names no command to ask about; a script button such as {0, "Run", ...} is passed
        // over here and stays enabled.
        if (!action->isSeparator() && id != 0)
            action->setEnabled(m_commandState(id));
    }
}

int CToolBarEx::OnButtonText(const std::string& text)
{
    (void)text;
    return 0;
}

QMainWindow* CToolBarEx::Frame() const
{
    return qobject_cast<QMainWindow*>(parentWidget());
}

CToolBarEx::Layout CToolBarEx::Current() const
{
    Layout layout;
    // Not isVisible: a bar that was not itself hidden, in a frame not yet shown, is not visible
    // either, but must be saved as shown.
    layout.visible = !isHidden();
    QMainWindow* frame = Frame();
    // Without a frame the area is 0, which Apply does not accept as a dock side, so restoring such
    // a layout docks nothing.
    layout.area = frame ? static_cast<int>(frame->toolBarArea(this)) : 0;
    layout.buttons = m_buttons;
    return layout;
}

void CToolBarEx::Apply(const Layout& layout)
{
    m_buttons = layout.buttons;
    Rebuild();
    QMainWindow* frame = Frame();
    // The area comes from a desktop file: check it as a number before it becomes an enum.
    const int area = layout.area;
    if (frame != nullptr && (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea ||
                             area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea))
        frame->addToolBar(static_cast<Qt::ToolBarArea>(area), this);
    setVisible(layout.visible);
}

void CToolBarEx::Rebuild()
{
    // Each entry below adds one action, separators included, so afterwards actions().at(i) belongs
    // to m_buttons[i].
    clear();
    for (const ToolBarButton& button : m_buttons)
    {
        // Both must be missing for a separator; id 0 with a script is a script button.
        if (button.id == 0 && button.script.empty())
        {
            addSeparator();
            continue;
        }
        QAction* action = addAction(QString::fromLatin1(button.text.c_str()));
        action->setToolTip(action->text());
        action->setData(button.id);
        if (!m_bitmapPath.empty())
        {
            // Folder and id are joined as they are, so the folder must end in its separator:
            // "pics/" and 7 give "pics/7.png".
            QString picture =
                QString::fromLocal8Bit(m_bitmapPath.c_str()) + QString::number(button.id) + ".png";
            if (QFile::exists(picture))
                action->setIcon(QIcon(picture));
        }
        // A command may rebuild this bar, deleting the button being clicked: it runs after.
        platform::BindCommand(action, this, [this, copy = button] { Press(copy); });
    }
    // The actions just made start enabled, whatever the old ones were.
    UpdateCommandState();
}

void CToolBarEx::Press(const ToolBarButton& button)
{
    if (!button.script.empty())
    {
        OnButtonText(button.script);
        return;
    }
    if (m_commandHandler)
        m_commandHandler(button.id);
}

void CToolBarEx::SaveSetting(std::string& out) const
{
    Layout layout = Current();
    std::string body;
    char head[12];
    platform::LeWriter h(head, sizeof head);
    h.U8(layout.visible ? 1 : 0);
    h.I32(layout.area);
    // Buttons past kMaxButtons are not written, since LoadSetting refuses a larger count.
    int32_t count = static_cast<int32_t>(std::min<size_t>(layout.buttons.size(), kMaxButtons));
    h.I32(count);
    body.append(head, h.Position());
    for (int32_t i = 0; i < count; ++i)
    {
        const ToolBarButton& button = layout.buttons[static_cast<size_t>(i)];
        char id[4];
        platform::LeWriter(id, sizeof id).I32(button.id);
        body.append(id, sizeof id);
        PutText(body, button.text);
        PutText(body, button.script);
    }

    // The body is built first because its size goes here, after the tag and format that fill the
    // kSettingLead bytes. A button {2, "Two", ""} adds 4 + (2 + 3) + (2 + 0) = 11 bytes to the 9
    // of visibility, area and count.
    char lead[kSettingLead + 4];
    platform::LeWriter w(lead, sizeof lead);
    w.Bytes(kTag, sizeof kTag);
    w.U32(kFormat);
    w.U32(static_cast<uint32_t>(body.size()));
    out.append(lead, sizeof lead);
    out.append(body);
}

bool CToolBarEx::LoadSetting(platform::LeReader& in)
{
    if (in.Remaining() < 4)
        return false;
    uint32_t size = in.U32();
    if (size > in.Remaining())
        return false;
    // The whole block is taken out of in before any of it is parsed, so in stands at the next
    // bar's block even when this one is refused.
    std::string body(size, '\0');
    in.Bytes(body.data(), size);

    platform::LeReader r(body.data(), body.size());
    Layout layout;
    layout.visible = r.U8() != 0;
    layout.area = r.I32();
    int32_t count = r.I32();
    if (!r.Ok() || count < 0 || count > kMaxButtons)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        ToolBarButton button;
        button.id = r.I32();
        if (!r.Ok() || !GetText(r, button.text) || !GetText(r, button.script))
            return false;
        layout.buttons.push_back(std::move(button));
    }
    // Bytes left over mean that the size and the button count disagree; the block is refused.
    if (r.Remaining() != 0)
        return false;
    Apply(layout);
    return true;
}
