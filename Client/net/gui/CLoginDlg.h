#pragma once
// The logon dialog: the user id and password, the remembered logon options, and the start
// of the connection to the order server (the logon itself then runs without the dialog).
// Hotkeys stay off while it is open. One modal run; GUI thread.

#include <QDialog>

#include <string>

class CPictureEx;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CLoginDlg : public QDialog
{
public:
    static constexpr int kIdEditId = 1001;
    static constexpr int kPasswordId = 1003;
    static constexpr int kRememberIdId = 1013;
    static constexpr int kRememberPwdId = 1014;
    static constexpr int kDefaultScreenId = 1357;
    static constexpr int kOrderOnlyId = 1358;
    static constexpr int kLoginId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kHelpId = 1507;
    static constexpr int kNewIdId = 1508;
    static constexpr int kPictureId = 1509;
    static constexpr int kCapsId = 1832;
    // "LOGON"/"CHK" bits.
    static constexpr int kRememberId = 1;
    static constexpr int kRememberPwd = 2;
    static constexpr int kDefaultScreen = 4;
    static constexpr int kOrderOnly = 8;

    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // "Login": stays open with the id selected when the id is empty.
    void OnLogin();
    void OnHelp();
    void OnNewId();
    // Shows or clears "Caps ON!" as the keyboard's Caps Lock state says.
    void UpdateCapsWarning();
    bool IsCapsShown() const { return m_capsShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_id;
    QLineEdit* m_password;
    QCheckBox* m_rememberId;
    QCheckBox* m_rememberPwd;
    QCheckBox* m_defaultScreen;
    QCheckBox* m_orderOnly;
    QPushButton* m_login;
    CPictureEx* m_picture;
    QLabel* m_caps;
    int m_storedOptions = 0;
    bool m_capsShown = false;
};

// Runs the logon dialog modally through the prompt service; its result.
int RunLoginDlg();
