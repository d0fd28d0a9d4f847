#pragma once
// "Position Edit": the administrator's editor of one position's initial shares and price.
// The controls show the editor model's form and hand it key changes and "Commit"; the model
// decides and sends. Runs modally through the prompt service. GUI thread; owns its controls.

#include "PositionEditor.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class CPosEditDlg : public QDialog
{
public:
    static constexpr int IDD = 232;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int IDC_NEW = 1045;
    static constexpr int IDC_QUIT = 1314;

    CPosEditDlg(const st_Position& position, QWidget* parent = nullptr);

    int Run();

    const PositionEditor& GetEditor() const { return m_editor; }
    // The position into the controls, the key controls only withKey.
    void FillForm(bool withKey);
    void OnCommit();
    void OnNew();
    // "...": the account chooser; its account, unless cancelled, becomes the edited one.
    void OnChooseAccount();

    QWidget* Item(int id) const;

private:
    PositionForm ReadControls() const;
    void ShowForm(const PositionForm& form, bool withKey);
    QLineEdit* Edit(int id) const;

    PositionEditor m_editor;
    // Set while the account box is changed by the dialog itself.
    bool m_settingAccount = false;
};
