#pragma once
// A dockable tool bar of command and script buttons whose layout (visibility, dock side and
// button list) the owner saves into and reads back from its own file. GUI thread; the bar owns
// its actions.

#include "LeReader.h"

#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;

// One button: a command id (0 for a separator), its text, and for a button that runs a script
// instead of a command, the script text.
struct ToolBarButton
{
    int id = 0;
    std::string text;
    std::string script;
    bool operator==(const ToolBarButton&) const = default;
};

// Once per process, before the first bar is made.
void ToolBarDllInit();
bool IsToolBarDllReady();

class CToolBarEx : public QToolBar
{
public:
    // Leading bytes of every saved setting block; whoever reads a file skips them.
    static constexpr size_t kSettingLead = 8;

    explicit CToolBarEx(QWidget* parent = nullptr);
    ~CToolBarEx() override;

    // Makes the bar a child of frame with a control id. False without a frame.
    bool CreateEx(QMainWindow* frame, int controlId);
    int GetDlgCtrlID() const { return m_controlId; }
    // Installs the bar's buttons (its resource).
    bool LoadToolBar(const std::vector<ToolBarButton>& buttons);
    const std::vector<ToolBarButton>& GetButtons() const { return m_buttons; }

    // Folder of the button pictures ("<id>.png"); buttons without one show their text.
    void SetBitmapPath(const std::string& folder);
    const std::string& GetBitmapPath() const { return m_bitmapPath; }
    // Extra buttons offered for customisation; null offers only the bar's own.
    void SetToolBarInfoForCustomization(const std::vector<ToolBarButton>* extra);
    // Remembers the current layout as the one RestoreDefaultState returns to.
    void MarkDefaultState();
    void RestoreDefaultState();

    // Appends the bar's settings: kSettingLead bytes, then a length-prefixed block.
    void SaveSetting(std::string& out) const;
    // Reads a block that SaveSetting wrote, from in's position after the lead bytes. A block
    // that does not parse is skipped whole and leaves the bar as it was; false then. False
    // without moving when the block's length is not there.
    bool LoadSetting(platform::LeReader& in);

    // Where a pressed command button goes.
    void SetCommandHandler(std::function<void(int id)> handler);
    // Whether a command button can be pressed now; the bar asks it whenever its buttons are
    // made again (a setting read, a layout restored) and at UpdateCommandState. Script buttons
    // are always enabled.
    void SetCommandState(std::function<bool(int id)> enabled);
    void UpdateCommandState();

protected:
    // A script button was pressed: 1 when the text was run, 0 when not.
    virtual int OnButtonText(const std::string& text);

private:
    struct Layout
    {
        bool visible = true;
        int area = 0;
        std::vector<ToolBarButton> buttons;
    };

    Layout Current() const;
    void Apply(const Layout& layout);
    void Rebuild();
    void Press(const ToolBarButton& button);
    QMainWindow* Frame() const;

    int m_controlId = 0;
    std::string m_bitmapPath;
    std::vector<ToolBarButton> m_buttons;
    std::vector<ToolBarButton> m_extra;
    Layout m_default;
    std::function<void(int)> m_commandHandler;
    std::function<bool(int)> m_commandState;
};
