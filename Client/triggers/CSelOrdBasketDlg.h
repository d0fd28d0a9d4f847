#pragma once
// The "Select Order or Basket." dialog: lists the predefined orders or the groups and returns
// the chosen id; "Edit" opens "Order Prepare" on a listed order. Modal, through the prompt
// service; GUI thread.

#include "GridOwner.h"

#include <QDialog>

class CGridCtrl;
class QRadioButton;

class CSelOrdBasketDlg : public QDialog, public controls::GridOwner
{
public:
    static constexpr int kTemplateId = 267;
    static constexpr int IDC_GRID = 1137;
    static constexpr int IDC_SINGLE = 1022;
    static constexpr int IDC_BASKET = 1023;
    static constexpr int IDC_EDIT = 1406;

    explicit CSelOrdBasketDlg(QWidget* parent);

    // IDOK with the chosen id.
    int Run();
    // Lists the orders (mode 0) or the groups (mode 1).
    void ShowList(int mode);
    void OnEdit();
    void OnOK();

    CGridCtrl* GetGrid() const { return m_grid; }
    // The id of the selected row; 0 when none is selected.
    int SelectedId() const;

    int m_mode = 0; // 0 single orders, 1 baskets
    int m_chosenId = 0;

private:
    CGridCtrl* m_grid = nullptr;
    QRadioButton* m_single;
    QRadioButton* m_basket;
    bool m_accepted = false;
};
