#pragma once
// The level-1 strip at the top of a montage (and of the option chain window): what the window
// asks of it. MontageWindows::Start installs the maker of the order-entry panel; without it a
// window gets an empty strip of no height. GUI thread; a child of its window.

#include <QWidget>

#include <functional>

class CSymbolData;
struct st_Option;

class Lv1Panel : public QWidget
{
public:
    using Maker = std::function<Lv1Panel*(QWidget* parent)>;

    // Installs the maker of new panels; null restores the empty strip.
    static void SetMaker(Maker maker);
    static Lv1Panel* Create(QWidget* parent);

    explicit Lv1Panel(QWidget* parent) : QWidget(parent) {}

    // The top of the panel's separator line in its own coordinates (the height its window
    // gives it), and its width through width.
    virtual int GetTickerRect(int* width = nullptr) const = 0;
    // A stock's level 1 changed under mask (or the panel shows a new one).
    virtual void ShowLv1(CSymbolData* symbol, int mask) = 0;
    virtual void ShowOptLv1(st_Option* option, int mask) = 0;
    virtual void ClearLv1() = 0;
    // Keys the panel does not use go on to target (the montage's trade panel).
    virtual void SetKeyForward(QWidget* target) = 0;
    // The symbol box takes the focus with its text selected; a strip without one does nothing.
    virtual void FocusSymbol() {}
};

// The strip of a montage whose level-1 panel is not built in: no height, nothing shown.
class EmptyLv1Panel : public Lv1Panel
{
public:
    explicit EmptyLv1Panel(QWidget* parent) : Lv1Panel(parent) {}
    int GetTickerRect(int* width) const override;
    void ShowLv1(CSymbolData*, int) override {}
    void ShowOptLv1(st_Option*, int) override {}
    void ClearLv1() override {}
    void SetKeyForward(QWidget*) override {}
    void FocusSymbol() override {}
};
