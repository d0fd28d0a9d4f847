#pragma once
// The "Alert & Trigger Setting" dialog: edits a copy of one alert item (name, symbol, the
// condition rows, the flag boxes, the sound file, the order action) and lists the templates
// of "Alert.xml". OK rebuilds the copy (BuildCondition); the caller takes it. "Reset" and
// "Turn Off Sound" act at once on the live item of the copy's id. Modal, through the prompt
// service; GUI thread.

#include "AlertForm.h"
#include "AlertTemplates.h"
#include "GridOwner.h"
#include "st_Alert.h"

#include <QDialog>

class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CAlertSettingDlg : public QDialog, public controls::GridOwner
{
public:
    static constexpr int kTemplateId = 257;
    static constexpr int IDC_NAME = 1224;
    static constexpr int IDC_SYMBOL = 1054;
    static constexpr int IDC_GRID = 1428;
    static constexpr int IDC_ADD = 1429;
    static constexpr int IDC_EDIT = 1432;
    static constexpr int IDC_DEL = 1430;
    static constexpr int IDC_FIT = 1431;
    static constexpr int IDC_ENABLE = 1382;
    static constexpr int IDC_AUTODELETE = 1080;
    static constexpr int IDC_TRIGGERED = 1440;
    static constexpr int IDC_AUTORESET = 1444;
    static constexpr int IDC_SHOWWINDOW = 1434;
    static constexpr int IDC_SOUND = 1435;
    static constexpr int IDC_SOUNDFILE = 1436;
    static constexpr int IDC_BROWSE = 1438;
    static constexpr int IDC_PREVIEW = 1439;
    static constexpr int IDC_BEEP = 1081;
    static constexpr int IDC_SPEAK = 1078;
    static constexpr int IDC_SPEAKPREVIEW = 1441;
    static constexpr int IDC_LOOP = 1445;
    static constexpr int IDC_AUTOSEND = 1458;
    static constexpr int IDC_ACTIONNAME = 1456;
    static constexpr int IDC_CHOOSEACTION = 1457;
    static constexpr int IDC_RESET = 1448;
    static constexpr int IDC_TURNOFF = 1459;
    static constexpr int IDC_TEMPLATES = 1757;
    static constexpr int IDC_NOTES = 1758;

    explicit CAlertSettingDlg(QWidget* parent);

    // The copy to edit; the dialog fills its form from it.
    void SetItem(const st_Alert& item);
    const st_Alert& GetItem() const { return m_item; }
    // IDOK when the copy was rebuilt from the form.
    int Run();

    void FillForm();
    // The form as the controls show it.
    AlertForm ReadForm() const;
    // Rebuilds the copy from the form; a message box and false when the form is refused.
    bool BuildCondition();

    void OnAdd();
    void OnEditRow(int row);
    void OnDel();
    void OnFit();
    void OnBrowseSound();
    void OnPreviewSound();
    void OnPreviewSpeech();
    void OnChooseAction();
    void OnReset();
    void OnTurnOffSound();
    void OnTemplateSelected();
    void OnTemplateLoad();
    void OnOK();

    long OnGridNotify(const st_GridNotify& notify) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    QCheckBox* GetCheck(int id) const;
    QLineEdit* GetEdit(int id) const;
    QPushButton* GetButton(int id) const;
    QListWidget* GetTemplateList() const { return m_templateList; }
    QLabel* GetNotes() const { return m_notes; }
    QLabel* GetActionName() const { return m_actionName; }
    // The condition rows as "item op value" lines.
    std::vector<AlertConditionRow> Rows() const;

private:
    void SetRows(const std::vector<AlertConditionRow>& rows);
    void SetBoxes(int flags);

    st_Alert m_item;
    AlertTemplates m_templates;
    CGridCtrl* m_grid = nullptr;
    QListWidget* m_templateList;
    QLabel* m_notes;
    QLabel* m_actionName;
    bool m_isOrder = true;
    int m_actionId = 0;
    bool m_accepted = false;
};
