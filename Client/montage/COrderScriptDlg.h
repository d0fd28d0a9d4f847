#pragma once
// The order form of the hotkey script builder: side, shares, symbol, price, account, route,
// time in force and the stop fields, built into order statements and loaded back from a
// script. The statements are made by the widget-free form it fills; this widget holds the
// controls, their value lists and the enabling rules. GUI thread; a child of the builder's
// order tab, which owns it.

#include "OrderScriptForm.h"

#include <QWidget>

#include <string>

class HotKeyCatalogue;
class QComboBox;
class QLabel;
class QLineEdit;

class COrderScriptDlg : public QWidget
{
public:
    static constexpr int kSideId = 1452;
    static constexpr int kShareId = 1034;
    static constexpr int kSymbolId = 1038;
    static constexpr int kPriceId = 1035;
    static constexpr int kAccountId = 1451;
    static constexpr int kRouteId = 1162;
    static constexpr int kTifId = 1819;
    static constexpr int kShowQtyId = 1820;
    static constexpr int kStopTypeId = 1581;
    static constexpr int kTriggerId = 1036;
    static constexpr int kTrailerId = 1037;
    static constexpr int kTriggerLabelId = 1585;
    static constexpr int kTrailerLabelId = 1586;
    static constexpr int kPrefId = 1450;
    static constexpr int kModeId = 1453;
    static constexpr int kMinumeId = 1454;
    static constexpr int kInfoId = 1852;

    // The value lists come from catalogue, the routes and accounts from the system.
    COrderScriptDlg(const HotKeyCatalogue& catalogue, QWidget* parent);

    // Builds the statements into out; false (out untouched) when the route or the stop type
    // cannot make an order. The information line tells what is missing.
    bool BuildScript(std::string& out);
    void LoadScript(const std::string& text);
    // The route changed: the price and the stop fields follow it.
    void OnRouteChange();
    void OnStopTypeChange();

    QComboBox* Combo(int id) const;
    QString Info() const;
    // True while the information line shows a message of the last build (drawn in purple).
    bool IsInfoShown() const { return m_form.infoShown; }
    const OrderScriptForm& Form() const { return m_form; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The controls' texts into the form, and the form into the controls.
    void ReadForm();
    void ShowForm();
    void ShowRules();

    QComboBox* m_side;
    QComboBox* m_share;
    QComboBox* m_symbol;
    QComboBox* m_price;
    QComboBox* m_account;
    QComboBox* m_route;
    QComboBox* m_tif;
    QComboBox* m_showQty;
    QComboBox* m_stopType;
    QComboBox* m_trigger;
    QComboBox* m_trailer;
    QLineEdit* m_pref;
    QComboBox* m_mode;
    QComboBox* m_minume;
    QLabel* m_triggerLabel;
    QLabel* m_trailerLabel;
    QLabel* m_info;
    OrderScriptForm m_form;
    bool m_showing = false;
};
