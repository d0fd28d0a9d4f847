#pragma once
// The hotkey configuration window: a small popped-out window whose whole client area is the
// dialog that lists the bindings of the hotkey map's store, captures keys on the KEY column,
// adds, deletes and re-keys rows, composes a row's script in the script builder, loads another
// hotkey file and, at OK, saves the list to the named file, which becomes the configured one.
// At most one is open. GUI thread; the window owns its dialog.

#include "CWndFrm.h"
#include "GridOwner.h"
#include "HotKeyList.h"

#include <QWidget>

class CGridCtrl;
class CHotKeyMap;
class QLineEdit;

class CHotKeyCfgDlg : public QWidget, public controls::GridOwner
{
public:
    static constexpr int kListId = 1137;
    static constexpr int kFileId = 1102;
    static constexpr int kBrowseId = 1235;
    static constexpr int kEditId = 1750;
    static constexpr int kAddId = 1405;
    static constexpr int kDeleteItemId = 1144;
    static constexpr int kDeleteKeyId = 1523;
    static constexpr int kStepKeyId = 1524;
    static constexpr int kHelpId = 1507;
    static constexpr int kOkId = 1178;
    static constexpr int kCancelId = 2;
    static constexpr int kNameCol = 1;
    static constexpr int kKeyCol = 2;
    static constexpr int kScriptCol = 3;
    static constexpr unsigned kReadOnly = 0x08;
    static constexpr int kShownRows = 20;
    static constexpr const char* kUsedText =
        "The HotKey have been used! Please select another one!";

    CHotKeyCfgDlg(CHotKeyMap& owner, QWidget* parent);

    CGridCtrl* GetList() const { return m_list; }
    std::vector<HotKeyRow> GetRows() const;
    void FillList(const std::vector<HotKeyRow>& rows);
    // The script builder's write-backs: into the focus row, or into a new row that takes the
    // focus.
    void SetFocusRow(const HotKeyRow& row);
    void AppendFocusRow(const HotKeyRow& row);

    void OnAddItem();
    void OnEditItem();
    void OnDeleteItem();
    void OnDeleteKey();
    void OnBrowse();
    // The price and share step keys: their rows are replaced by the ones the dialog builds.
    void OnStepKeys();
    void OnHelp();
    // Saves and closes; false (the window stays) when the file could not be written.
    bool OnOK();
    void OnCancel();

    long OnGridNotify(const st_GridNotify& notify) override;
    // Every button, and the list with all its rows up to kShownRows of them.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the key event was taken as a key for the focus row.
    bool CaptureKey(QKeyEvent* event);
    bool KeyColumnHasFocus() const;
    // Enter runs OK and Esc Cancel; false for other keys.
    bool DialogKey(const QKeyEvent* event);
    void AppendRow(const HotKeyRow& row);
    // Widens the text columns to what the builder wrote.
    void FitColumns();
    void CloseHost();

    CHotKeyMap& m_owner;
    CGridCtrl* m_list;
    QLineEdit* m_file;
};

class frmHotkeyCfg : public CWndFrm
{
public:
    static constexpr int kIconId = 61222;
    static constexpr const char* kTitle = "Hotkey Configuration";
    static const WndClass kClass;

    explicit frmHotkeyCfg(CHotKeyMap& owner);
    ~frmHotkeyCfg() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    CHotKeyCfgDlg* GetDialog() const { return m_dialog; }
    // The open window, or null.
    static frmHotkeyCfg* GetOpen();
    // The factory the hotkey map calls (show: open popped out or activate the open one).
    static CWndFrm* Make(CHotKeyMap& owner, bool show);

protected:
    // A closed window is no longer the open one, though its deletion waits for the event
    // loop: a desktop read right after closing every window makes it again.
    void OnDestroy() override;

private:
    CHotKeyCfgDlg* m_dialog;
};
