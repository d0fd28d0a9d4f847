#pragma once
// The search panel of the risk control window: an edit for a name, a symbol or branch codes,
// the search buttons, the list of accounts found and what the last search was, "All ",
// "Filter", "Refresh" and "Show Training". Tells its frame what to show. GUI thread; a child
// of the frame's splitter.

#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class frmRiskCtrl;

class viewRiskCtrl : public QWidget
{
public:
    static constexpr int kTemplateId = 246;
    static constexpr int IDC_EDIT = 1347;
    static constexpr int IDC_LIST = 1346;
    static constexpr int IDC_KIND = 1676;
    static constexpr int IDC_ACCOUNT = 1348;
    static constexpr int IDC_TRADER = 1349;
    static constexpr int IDC_SYMBOL = 1037;
    static constexpr int IDC_BRANCH = 1038;
    static constexpr int IDC_FUTURES = 1039;
    static constexpr int IDC_OPTIONS = 1040;
    static constexpr int IDC_ALL = 1345;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_REFRESH = 1048;
    static constexpr int IDC_TRAINING = 1078;

    explicit viewRiskCtrl(frmRiskCtrl* frame);

    // A button of the panel, as a press on it.
    void OnButton(int id);
    // A double click on entry i of the list.
    void OnListDblClick(int index);

    bool ShowTraining() const;
    std::vector<std::string> Listed() const;
    QLineEdit* Edit() const { return m_edit; }
    QListWidget* List() const { return m_list; }
    QLabel* Kind() const { return m_kind; }
    QCheckBox* TrainingCheck() const { return m_training; }
    QAbstractButton* Button(int id) const;

private:
    void Search(int id);

    frmRiskCtrl* m_frame;
    QLineEdit* m_edit;
    QListWidget* m_list;
    QLabel* m_kind;
    QCheckBox* m_training;
};
