#pragma once
// The "Alert rules setting" dialog: edits one condition row of an alert item (item caption,
// operator, value; a time of day typed as hh:mm:ss). Modal, through the prompt service; the
// caller presets the three texts and reads them back after OK. GUI thread.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CAlertRuleDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 262;
    static constexpr int IDC_ITEM = 1432;
    static constexpr int IDC_OPERATOR = 1034;
    static constexpr int IDC_VALUE = 1685;
    static constexpr int IDC_TIME = 1461;
    static constexpr int IDC_HELP = 1441;

    explicit CAlertRuleDlg(QWidget* parent);

    // IDOK when the row was taken.
    int Run();
    // Applies the rule of the selected item caption.
    void OnItemChange();
    void OnOK();

    char m_item[20] = {};
    char m_operator[20] = {};
    char m_value[40] = {};

    QComboBox* GetItemList() const { return m_items; }
    QComboBox* GetOperatorList() const { return m_operators; }
    QComboBox* GetValueBox() const { return m_valueBox; }
    QLineEdit* GetTimeBox() const { return m_time; }
    QLabel* GetHelp() const { return m_help; }

private:
    void OnInitDialog();

    QComboBox* m_items;
    QComboBox* m_operators;
    QComboBox* m_valueBox;
    QLineEdit* m_time;
    QLabel* m_help;
    bool m_accepted = false;
};
