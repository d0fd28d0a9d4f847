#pragma once
// The "Alert !" pop-up of a firing alert item: its name, the quote of its symbol and its
// readable condition, with "Sound", "Reset", "Edit" and "Quit". Modeless, any number open.
// It shows the copy of the item that fired (an item with "Auto Delete" is gone by then),
// looks the live item up for every button, and is deleted when closed. GUI thread.

#include "st_Alert.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTextEdit;

class CAlertPopupDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 263;
    static constexpr int IDC_NAME = 1441;
    static constexpr int IDC_TEXT = 1443;
    static constexpr int IDC_SOUND = 1446;
    static constexpr int IDC_RESET = 1448;
    static constexpr int IDC_EDIT = 1406;

    CAlertPopupDlg(QWidget* parent, const st_Alert& item);

    // Fills the texts and comes to the front.
    void OnInitDialog();
    void OnSound();
    void OnReset();
    void OnEdit();

    int GetAlertId() const { return m_fired.id; }
    QLabel* GetNameLine() const { return m_nameLine; }
    QTextEdit* GetText() const { return m_text; }
    QCheckBox* GetSoundBox() const { return m_sound; }

private:
    st_Alert m_fired;
    QLabel* m_nameLine;
    QTextEdit* m_text;
    QCheckBox* m_sound;
};
