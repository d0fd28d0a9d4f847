#pragma once
// The manual order window's sound setting: the sound file played while manual orders wait,
// chosen with "..." and stored on OK (an empty text turns the sound off). Runs modally
// through the prompt service. GUI thread; owns its controls.

#include <QDialog>

#include <string>

class CVoiceAlertDlg : public QDialog
{
public:
    static constexpr int IDD = 356;
    static constexpr int IDC_VOICE_ALERT = 1578;
    static constexpr int IDC_BROWSE = 1694;

    explicit CVoiceAlertDlg(QWidget* parent = nullptr);

    // "...": a sound file chosen by the user goes into the edit unless its path is too long.
    void OnBrowse();
    // Stores the edit's text; called after OK.
    void Commit() const;
    std::string Text() const;
    QWidget* Item(int id) const;
};
