/*
 * Runs a window around one print list and keeps the window's symbol, its two subscriptions and the
 * list in step. SetSymbol is the one place here where the symbol changes, and LoadLayout goes
 * through it too. The desktop block is the base window's part, then a fixed symbol field, then the
 * list's settings, and SaveLayout and LoadLayout must agree on that order. Configuration and idle
 * updates are passed on to the list.
 */
#include "frmTimeSell.h"

#include "CTmSaleList.h"

#include <QSize>

#include <algorithm>
#include <cstring>

const WndClass frmTimeSell::kClass{"frmTimeSell",
                                   [] { return static_cast<CWndFrm*>(new frmTimeSell); }};

frmTimeSell::frmTimeSell() : m_list(new CTmSaleList(this))
{
    m_list->setObjectName(QString::number(kPaneId));
    m_list->SetOwner(this);
    EnableTypeAhead(1);
    m_list->ApplyFont();
    resize(kClientWidth, kClientHeight);
    RegisterWnd();
}

frmTimeSell::~frmTimeSell()
{
    UnregisterWnd();
}

QSize frmTimeSell::sizeHint() const
{
    return {kClientWidth, kClientHeight};
}

int frmTimeSell::SetSymbol(const char* symbol)
{
    // Cut to 19 characters, so the name and its terminator always fit the 20-byte field SaveLayout
    // writes. Null counts as the empty symbol, which drops the old subscriptions and makes no new
    // ones.
    const std::string name = std::string(symbol != nullptr ? symbol : "").substr(0, 19);
    if (name == m_symbol)
        return 0;
    if (!m_symbol.empty())
    {
        // Type 0 is level 1 and type 2 the prints; both are released for the old name while
        // m_symbol still holds it.
        UnsubscribeSymbol(m_symbol.c_str(), 0);
        UnsubscribeSymbol(m_symbol.c_str(), 2);
    }
    if (!name.empty())
    {
        SubscribeSymbol(name.c_str(), 0);
        SubscribeSymbol(name.c_str(), 2);
    }
    const std::string caption = "       " + name;
    SetTitle(caption.c_str(), true);
    m_symbol = name;
    m_list->SetSymbol(name.c_str());
    return 0;
}

int frmTimeSell::OnIdleUpdate(int pass)
{
    (void)pass;
    m_list->CatchUp();
    return 0;
}

bool frmTimeSell::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        m_list->OnConfig();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

int frmTimeSell::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    const std::string settings = m_list->GetSettings().WriteBlock();
    // The whole length is checked before anything is written behind the base part, so a buffer
    // that is too small gives 0.
    const int length = base + kSymbolField + static_cast<int>(settings.size());
    if (length > max)
        return 0;
    char* out = static_cast<char*>(buffer) + base;
    std::memset(out, 0, kSymbolField);
    std::memcpy(out, m_symbol.c_str(), std::min<size_t>(m_symbol.size(), kSymbolField - 1));
    std::memcpy(out + kSymbolField, settings.data(), settings.size());
    return length;
}

int frmTimeSell::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    // Layouts up to version 13 hold an 11-byte symbol field, later ones 20 bytes; the settings
    // start right behind it, so a wrong width would shift them.
    const int field = GetLayoutVersion() <= 13 ? kSymbolFieldV13 : kSymbolField;
    if (block == nullptr || length < base + field)
        return 0;
    const char* bytes = static_cast<const char*>(block);
    // The settings are read into a copy first: a block too short for them makes no window.
    TmSaleSettings settings = m_list->GetSettings();
    const size_t used =
        settings.ReadBlock(bytes + base + field, static_cast<size_t>(length - base - field));
    if (used == 0)
        return 0;
    char symbol[kSymbolField] = {};
    std::memcpy(symbol, bytes + base, static_cast<size_t>(field));
    // A stored symbol may fill its field without a terminator, so the last byte is forced to zero.
    symbol[field - 1] = '\0';
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    // The symbol's stored prints come in under the settings the window had so far.
    SetSymbol(symbol);
    m_list->SetSettings(settings);
    m_list->ApplyFont();
    return base + field + static_cast<int>(used);
}
