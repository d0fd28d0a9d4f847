#pragma once
// The price and share step-key dialog: reads the step rows of the hotkey configuration list
// into 16 slots, lets the trader change the steps and capture their keys, and leaves the slots
// for the list to write back at OK. Modal, GUI thread; the configuration dialog owns it for
// one run.

#include "StepKeys.h"

#include <QDialog>

#include <array>

class CHotKeyCfgDlg;
class QComboBox;
class QLabel;
class QLineEdit;

class CStepKeyDlg : public QDialog
{
public:
    static constexpr const char* kTitle = "Price/Share step + - HotKey Settings";
    static constexpr int kStatusId = 1890;
    // Value combos by slot index / 2, then key edits and Reset buttons by slot index.
    static constexpr std::array<int, 8> kComboIds = {1866, 1871, 1875, 1891,
                                                     1895, 1906, 1907, 1908};
    static constexpr std::array<int, 16> kEditIds = {1859, 1862, 1861, 1868, 1876, 1878,
                                                     1892, 1893, 1900, 1901, 1902, 1903,
                                                     1904, 1905, 1881, 1883};
    static constexpr std::array<int, 16> kResetIds = {1860, 1863, 1870, 1873, 1880, 1885,
                                                      1894, 1896, 1867, 1869, 1872, 1874,
                                                      1877, 1879, 1882, 1884};

    explicit CStepKeyDlg(CHotKeyCfgDlg& list);

    int Run();
    StepKeySlots& Slots() { return m_slots; }
    QComboBox* Combo(int step) const { return m_combos[step]; }
    QLineEdit* KeyEdit(int slot) const { return m_edits[slot]; }
    QString Status() const;

    void OnReset(int slot);
    void OnOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaptureKey(int slot, QKeyEvent* event);

    CHotKeyCfgDlg& m_list;
    StepKeySlots m_slots;
    std::array<QComboBox*, 8> m_combos{};
    std::array<QLineEdit*, 16> m_edits{};
    QLabel* m_status;
};
