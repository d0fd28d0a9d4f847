#pragma once
// "Trading Settings": the order-entry flag word, the price-check limits, the trade panel's
// button colours, the route-list auto-load switch, the unrealized P/L price and the hint
// switch. The caller hands in and takes back the values it stores (TradingSettingsValues);
// OK stores the colours and the two switches itself. Built on the stack; GUI thread.

#include "AppCommands.h"

#include <QDialog>

#include <array>

class CFontSample;
class QCheckBox;
class QLineEdit;

class CTradingSettingsDlg : public QDialog
{
public:
    static constexpr int IDC_PRICE_CHECK = 1282;
    static constexpr int IDC_PERCENT = 1283;
    static constexpr int IDC_DOLLAR = 1284;
    static constexpr int IDC_LOAD_ROUTES = 1678;
    static constexpr int IDC_NO_AUTO_LOAD = 1679;
    static constexpr int IDC_UNREALIZED_LAST = 1706;
    static constexpr int IDC_DISABLE_HINT = 1707;
    // The colour samples of the buy, sell, short, cancel and replace buttons.
    static constexpr int IDC_FIRST_COLOR = 1592;

    // One check box per bit of the flag word; bits 0x10 and 0x800 have none.
    struct FlagBox
    {
        int id;
        int bit;
        const char* text;
    };
    static const std::array<FlagBox, 14> kFlagBoxes;

    explicit CTradingSettingsDlg(QWidget* parent = nullptr);

    // Shows the values; the dialog then runs through the prompt service (Run).
    void SetValues(const TradingSettingsValues& values);
    // The values as OK left them (displayModeChanged set when bit 0x20 or 0x2000 changed).
    const TradingSettingsValues& GetValues() const { return m_values; }
    int Run();

    void OnPriceCheck();
    void OnLoadRouteList();
    void accept() override;

    // The handler of the trading settings command: runs the dialog over values.
    static int RunCommand(TradingSettingsValues& values);

private:
    TradingSettingsValues m_values;
    std::array<QCheckBox*, 14> m_flags{};
    QCheckBox* m_priceCheck = nullptr;
    QLineEdit* m_percent;
    QLineEdit* m_dollar;
    std::array<CFontSample*, 5> m_colors{};
    QCheckBox* m_noAutoLoad;
    QCheckBox* m_unrealizedLast;
    QCheckBox* m_disableHint;
};
