#pragma once
// The time and sale window: one symbol's prints, newest on top, in the painted print list
// that fills it. The trader types, links, drops or scripts a symbol; the window subscribes
// its level 1 and prints, and catches the list up at idle time after a burst. GUI thread;
// owns its list and its subscriptions.

#include "CWndFrm.h"

#include <string>

class CTmSaleList;

class frmTimeSell : public CWndFrm
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 136;
    static constexpr int kSymbolField = 20;
    static constexpr int kSymbolFieldV13 = 11;
    static constexpr int kClientWidth = 200;
    static constexpr int kClientHeight = 300;

    frmTimeSell();
    ~frmTimeSell() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* symbol) override;
    int SaveLayout(void* buffer, int max) override;
    int LoadLayout(const void* block, int length) override;
    int OnIdleUpdate(int pass) override;
    bool OnCommand(int id) override;
    QSize sizeHint() const override;

    const std::string& GetSymbol() const { return m_symbol; }
    CTmSaleList* GetList() const { return m_list; }

private:
    std::string m_symbol;
    CTmSaleList* m_list;
};
