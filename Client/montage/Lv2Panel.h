#pragma once
// The level-2 book half of a montage: what the montage asks of it. The panel keeps its settings
// and column weights here, which the montage moves to and from its desktop entry. The panel's
// own folder installs the maker of the real book at start-up; until then a montage gets a blank
// area that keeps its settings, shows no book and wants no book subscribed. GUI thread; a child
// of its montage.

#include "st_Lv2Settings.h"

#include <QWidget>

#include <functional>

class CSymbolData;
class CWndFrm;
struct st_Option;

class Lv2Panel : public QWidget
{
public:
    using Maker = std::function<Lv2Panel*(QWidget* parent)>;

    // Installs the maker of new panels; null restores the blank area.
    static void SetMaker(Maker maker);
    static Lv2Panel* Create(QWidget* parent);

    // The settings a new panel reads from the configuration, every column weight 100.
    explicit Lv2Panel(QWidget* parent);

    st_Lv2Settings& Settings() { return m_settings; }
    const st_Lv2Settings& Settings() const { return m_settings; }
    double (&ColumnWeights())[st_Lv2Settings::kColumnIds] { return m_weights; }

    // Whether the montage subscribes the books the settings ask for.
    virtual bool ShowsBooks() const { return true; }
    // 1 when the panel shows the book of that quote data type.
    virtual int IsBookShown(int type) const { return m_settings.IsBookShown(type); }
    // The settings changed (a desktop entry was read): fonts, bars and layout follow them.
    virtual void ApplySettings() {}
    virtual void SetOwner(CWndFrm* montage) { (void)montage; }
    // The montage's symbol changed: the panel keeps the text and forgets what it shows.
    virtual void SetSymbolText(const char* symbol) { (void)symbol; }
    virtual void Clear() {}
    // One side (1 bid, 0 ask) of the stock's book changed.
    virtual void UpdateBook(int side, CSymbolData* symbol)
    {
        (void)side;
        (void)symbol;
    }
    virtual void UpdateOptionBook(int side, st_Option* option)
    {
        (void)side;
        (void)option;
    }
    // The montage's idle update: a side marked changed is drawn now.
    virtual void RefreshDirty() {}

private:
    st_Lv2Settings m_settings;
    double m_weights[st_Lv2Settings::kColumnIds];
};

// The level-2 area of a montage whose book panel is not built in.
class BlankLv2Panel : public Lv2Panel
{
public:
    explicit BlankLv2Panel(QWidget* parent) : Lv2Panel(parent) {}
    bool ShowsBooks() const override { return false; }
    int IsBookShown(int /*type*/) const override { return 0; }
};
