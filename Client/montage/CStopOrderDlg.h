#pragma once
// "Stop Order": completes a stop order that lacks its prices with its stop type and trigger,
// limit and trailer prices. Holds a copy of the order, which OK completes. Hotkey scripts stay
// off while it is open. Built on the stack; GUI thread.

#include "st_Order.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CStopOrderDlg : public QDialog
{
public:
    static constexpr int IDC_TYPE = 1052;
    static constexpr int IDC_TRIGGER = 1293;
    static constexpr int IDC_LIMIT = 1024;
    static constexpr int IDC_TRAILER = 1025;
    static constexpr int IDC_DESCRIPTION = 1292;
    static constexpr int IDC_EXPLANATION = 1441;

    CStopOrderDlg(const st_Order& order, QWidget* parent = nullptr);
    ~CStopOrderDlg() override;

    // Runs the dialog through the prompt service; after IDOK GetOrder holds the completed order.
    int Run();
    const st_Order& GetOrder() const { return m_order; }

    // The type list changed: a type the route refuses is refused and the type before chosen
    // again; else the labels and fields follow it.
    void OnTypeChange();
    void accept() override;

    // The stop-dialog hook: the dialog over order, which takes the completed order on IDOK.
    static int RunFor(st_Order& order);

private:
    void ShowType(int type);

    st_Order m_order;
    int m_type = -1;
    bool m_reselecting = false;
    QComboBox* m_types;
    QLineEdit* m_trigger;
    QLineEdit* m_limit;
    QLineEdit* m_trailer;
    QLabel* m_triggerLabel;
    QLabel* m_limitLabel;
    QLabel* m_trailerLabel;
    QLabel* m_description;
    QLabel* m_explanation;
};
