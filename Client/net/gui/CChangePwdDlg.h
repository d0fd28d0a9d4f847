#pragma once
// The change-password dialog: checks the old password against the logged-on trader's and
// sends the new one to the order server. One modal run; GUI thread.

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
struct st_Trader;

class CChangePwdDlg : public QDialog
{
public:
    static constexpr int kOldId = 1265;
    static constexpr int kNewId = 1024;
    static constexpr int kConfirmId = 1025;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr uint16_t kChangePwdType = 1100;
    // After a wrong old password the dialog stays disabled this long, then closes.
    static constexpr int kWrongOldPwdPauseMs = 2000;

    explicit CChangePwdDlg(QWidget* parent = nullptr);

    void OnOK();
    // The request: type 1100, byte 2, the trader record with its id and scrambled password
    // (mask 5), byte 0. Null when it does not fit buffer.
    static const char* BuildChangePkg(const st_Trader& trader, const char* scrambledNew,
                                      char* buffer, uint16_t size);

private:
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QPushButton* m_ok;
};

// Runs the dialog modally through the prompt service; its result.
int RunChangePwdDlg();
