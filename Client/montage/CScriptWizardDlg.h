#pragma once
// "HotKey Script Builder": composes the script of one row of the hotkey configuration list
// from the command catalogue, a prebuilt script or the order form, captures the row's key,
// and writes the row back at Commit (or into a new row at Make a copy). Modal, GUI thread;
// the configuration dialog builds it on the stack for one run; it owns its widgets.

#include "HotKeyCatalogue.h"
#include "HotKeyList.h"

#include <QDialog>

#include <string>

class CHotKeyCfgDlg;
class CHtmlStatic;
class COrderScriptDlg;
class CScriptEdit;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

class CScriptWizardDlg : public QDialog
{
public:
    static constexpr const char* kTitle = "HotKey Script Builder";
    static constexpr int kCategoryId = 1034;
    static constexpr int kSubCategoryId = 1734;
    static constexpr int kCommandListId = 1735;
    static constexpr int kPrebuiltListId = 1736;
    static constexpr int kScriptId = 1737;
    static constexpr int kDescriptionId = 1738;
    static constexpr int kTipId = 1739;
    static constexpr int kTabsId = 1742;
    static constexpr int kNameId = 1743;
    static constexpr int kSelectedId = 1744;
    static constexpr int kAddId = 1745;
    static constexpr int kCommitId = 1746;
    static constexpr int kCopyId = 1747;
    static constexpr int kResetKeyId = 1754;
    static constexpr int kScriptOnlyId = 1755;
    static constexpr int kNameScriptId = 1756;
    static constexpr int kHotKeyId = 1026;
    static constexpr int kBuildId = 1851;

    // row is the configuration list's focus row, which Commit writes back.
    CScriptWizardDlg(CHotKeyCfgDlg& list, const HotKeyRow& row);
    ~CScriptWizardDlg() override;

    int Run();

    // The tab control's pages: 0 the catalogue, 1 the prebuilt scripts, 2 the order form.
    void ShowTab(int tab);
    int CurrentTab() const;

    void OnCategoryChange();
    void OnSubCategoryChange();
    void OnCommandChange();
    void OnAdd();
    void OnPrebuiltChange();
    void OnSelectScriptOnly();
    void OnSelectNameScript();
    void OnBuildScript();
    void OnResetKey();
    // False (the builder stays open) when the name cannot be stored.
    bool OnCommit();
    bool OnCopy();

    bool IsResetKeyShown() const { return m_resetKeyShown; }
    COrderScriptDlg* OrderForm() const { return m_orderForm; }
    CScriptEdit* ScriptEdit() const { return m_scriptEdit; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* HotKeyEdit() const { return m_hotKeyEdit; }
    CHtmlStatic* TipView() const { return m_tipView; }
    CHtmlStatic* PrebuiltView() const { return m_prebuiltView; }
    const std::string& StoredScript() const { return m_script; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildCataloguePage();
    QWidget* BuildPrebuiltPage();
    QWidget* BuildOrderPage();
    void CaptureKey(QKeyEvent* event);
    void ShowResetKey(bool shown);
    // Reads the three edits into name, hotKey and script; false with a message when the name
    // cannot be stored.
    bool ReadEdits();
    void ShowEdits();

    CHotKeyCfgDlg& m_list;
    HotKeyCatalogue m_catalogue;
    COrderScriptDlg* m_orderForm = nullptr;
    CHtmlStatic* m_tipView = nullptr;
    CHtmlStatic* m_prebuiltView = nullptr;
    CScriptEdit* m_scriptEdit = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_categories = nullptr;
    QListWidget* m_subCategories = nullptr;
    QListWidget* m_commands = nullptr;
    QLineEdit* m_selected = nullptr;
    QListWidget* m_prebuilt = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_hotKeyEdit = nullptr;
    QPushButton* m_resetKey = nullptr;
    bool m_resetKeyShown = false;
    QMetaObject::Connection m_focusWatch;
    std::string m_script;
    std::string m_hotKey;
    std::string m_name;
};
