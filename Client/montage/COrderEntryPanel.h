#pragma once
// The order-entry (level-1) panel at the top of the montage and of the option chain window:
// the symbol box with the symbols shown before, the quote fields of the shown stock or option,
// the tick arrow, the shortable marker with its tooltip, the drag handle of the symbol and the
// price-activity strip. It tells its host window (PanelHost) when the trader enters or picks a
// symbol or starts a drag, and passes the script statements it is offered on to its
// key-forward window. GUI thread; a child of its window, owning its controls and the strip.

#include "CLastTickerWnd.h"
#include "Lv1Panel.h"
#include "OrderEntryFields.h"

#include <QPointer>

#include <string>
#include <utility>
#include <vector>

class CDC;
class CSymbolData;
class QComboBox;
struct st_Option;
struct st_Shortable;
struct st_TmSale;

class COrderEntryPanel : public Lv1Panel
{
public:
    static constexpr int kTemplate = 298;
    static constexpr int kMaxSymbol = 19;

    explicit COrderEntryPanel(QWidget* parent);
    ~COrderEntryPanel() override;
    COrderEntryPanel(const COrderEntryPanel&) = delete;
    COrderEntryPanel& operator=(const COrderEntryPanel&) = delete;

    int GetTickerRect(int* width = nullptr) const override;
    // Shows the stock; only the fields whose value changed are written, all of them for a new
    // stock or after ClearLv1. The strip takes the quote and VWAP and is repainted.
    void ShowLv1(CSymbolData* symbol, int mask) override;
    // Shows the option, every field.
    void ShowOptLv1(st_Option* option, int mask) override;
    void ClearLv1() override;
    void SetKeyForward(QWidget* target) override { m_keyForward = target; }
    // The focus in the symbol box, its whole text selected.
    void FocusSymbol() override;

    // Writes the shown instrument's name into the symbol box and its list and shows whether
    // it can be sold short, asking the order server when that is not known; the fields empty.
    void SetSymbolText();
    // The shown stock's name; empty for an option or nothing.
    std::string GetSymbolName() const;
    // The marker's tooltip as it would be shown now.
    std::string GetShortableTip() const;

    QWidget* Item(int id) const;
    std::string GetText(int id) const;
    QComboBox* GetSymbolBox() const { return m_symbolBox; }
    CLastTickerWnd& GetTicker() { return m_ticker; }
    QWidget* GetKeyForward() const { return m_keyForward; }
    // The tick arrow in the rectangle of its placeholder.
    void DrawTick(CDC& dc) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static int OnTmSale(void* context, CSymbolData* symbol, st_TmSale* print);
    static int OnShortable(int channel, void* context, void* data, int argument);

    void OnInitDialog();
    void Apply(const std::vector<orderentry::FieldWrite>& writes);
    void SetText(int id, const std::string& text);
    void ShowMark(const st_Shortable* record);
    void RedrawTick();
    // Nothing shown: the next instrument is new to the panel.
    void ForgetInstrument();
    // Sends the text, trimmed, to the host as the symbol to show.
    void SendSymbol(const QString& text);

    // The form's controls by id, looked up on every update.
    std::vector<std::pair<int, QWidget*>> m_items;
    CSymbolData* m_symbol = nullptr;
    st_Option* m_option = nullptr;
    orderentry::OrderEntryFields m_fields;
    QPointer<QWidget> m_keyForward;
    QComboBox* m_symbolBox = nullptr;
    CLastTickerWnd m_ticker;
};
