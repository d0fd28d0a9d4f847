#pragma once
// The administrator's manual order view: the list of manual orders and the buttons that
// accept, reject, cancel or execute the selected one; it rings while orders wait for
// acceptance (every 10 seconds and at once when a waiting order arrives). The rows follow the
// manual order store through the notifications; the view keeps no list. GUI thread; owns its
// controls.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class CManualOrderGrid;
class CResizeLayout;
class QTimer;
struct st_ManualOrder;

class viewAdmManualOrder : public QWidget
{
public:
    static constexpr int IDD = 353;
    static constexpr int IDC_LIST = 1137;
    static constexpr int IDC_ACCEPT = 1692;
    static constexpr int IDC_REJECT = 1019;
    static constexpr int IDC_CANCEL = 1169;
    static constexpr int IDC_EXECUTE = 1022;
    static constexpr int IDC_CHANGE = 1023;
    static constexpr int IDC_CFG = 1501;
    static constexpr int kSoundTimer = 100;
    static constexpr int kSoundPeriodMs = 10000;

    viewAdmManualOrder();
    ~viewAdmManualOrder() override;

    void OnInitialUpdate();
    // A manual order was stored: its row follows it, and a waiting one rings at once.
    void OnManualOrderChanged(const st_ManualOrder& order, std::uint32_t mask);
    // The list rebuilt from the store.
    void Refill();
    // Accept, Reject or Cancel (sub-codes 10-12) of the one selected order.
    void SendManualCmd(int subCode);
    void OnAccept();
    void OnReject();
    void OnCancel();
    void OnExecute();
    void OnCfg();
    // The sound timer's tick.
    void OnTimer();
    // The order of the one selected row; null (with "Please select only one Order!" for more
    // than one row) when there is none.
    st_ManualOrder* GetSelectedOrder();

    CManualOrderGrid* Grid() const { return m_grid; }
    QTimer* SoundTimer() const { return m_timer; }
    QWidget* Item(int id) const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The column-0 item data of the selection's one row (whatever its sign): 0 for no
    // selection or a fixed row, none when it covers more than one row.
    std::optional<std::intptr_t> SelectedId() const;

    CManualOrderGrid* m_grid = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
};
