#pragma once
// "Trade Modify": the administrator's editor of one trade, new or stored. The controls show
// the editor model's form and give it back on "Commit"; the model decides and sends. Enter
// does nothing; the dialog closes through "Exit", its close box, or after "no change!". Runs
// modally through the prompt service. GUI thread; owns its controls.

#include "TradeEditor.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class CTradeModifyDlg : public QDialog
{
public:
    static constexpr int IDD = 194;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int IDC_NEW = 1045;
    static constexpr int IDC_NEW_COPY = 1264;
    static constexpr int IDC_EXIT = 1195;

    // trade: the record to show (TradeID 0: a new one); prefilled: a new trade shown in the
    // form of a stored one (a fill booked for an order).
    CTradeModifyDlg(const st_Trade& trade, bool prefilled, QWidget* parent = nullptr);

    int Run();

    // Shows the loaded trade.
    void FillForm();
    void OnCommit();
    void OnNew();
    void OnNewCopy();

    const TradeEditor& GetEditor() const { return m_editor; }
    // The controls' values, and the form into the controls.
    TradeForm ReadControls() const;
    void ShowForm(const TradeForm& form);

    QWidget* Item(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateButtons();

    TradeEditor m_editor;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
};
