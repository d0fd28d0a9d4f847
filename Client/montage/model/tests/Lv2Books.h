/*
 * Gives level-2 tests a fixture with one symbol and a fixed ECN list, and short helpers that fill
 * and read its books. A test adds quotes, single orders or venue orders through the helpers,
 * adjusts the settings if it wants, then compares the text from Rows with the rows it expects. The
 * configuration and the symbol store outlive a test, so the constructor sets up its entries and
 * the destructor empties them again.
 */
#pragma once
// A symbol's books built by hand for the level-2 panel's tests: level-2 quotes, single-book
// orders and venue-book orders, and a dump of the rows a side shows.

#include "CCfgFile.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Lv2View.h"
#include "st_IsldOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class Lv2Books : public ::testing::Test
{
public:
    Lv2Books()
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().WriteCfgStr("ECNLST", "ECN", "ISLD,BATS,EDGX");
        GetSystem().LoadEcnList();
        static bool ready = InitSymbolStore(64) != 0;
        (void)ready;
        symbol = GetSymbol("XAA", 1);
        std::memset(&settings, 0, sizeof settings);
        settings.ColId[0] = st_Lv2Settings::kColName;
        settings.ColId[1] = st_Lv2Settings::kColPrice;
        settings.ColId[2] = st_Lv2Settings::kColSize;
        settings.ColId[3] = st_Lv2Settings::kColAccSize;
        // Gives the eight colour groups distinct greys, 0x101010 for group 0 up to 0x808080 for
        // group 7, so a wrong group shows as a wrong colour.
        for (int i = 0; i < 8; ++i)
            settings.Brand[i] = 0x101010u * static_cast<std::uint32_t>(i + 1);
        settings.ShowFlag = st_Lv2Settings::kShowNasd | st_Lv2Settings::kShowArca;
    }
    ~Lv2Books() override
    {
        FreeSymbolStore();
        // The list is reloaded after its entry is emptied; otherwise the three test venues would
        // stay loaded for the next test.
        GetSystem().WriteCfgStr("ECNLST", "ECN", "");
        GetSystem().LoadEcnList();
        Tovalin_GetCfg()->RmAll();
    }

    static std::uint32_t Code(const char* maker)
    {
        std::uint32_t code = 0;
        // The first character goes into the lowest byte, so "AB" gives 0x4241. A shorter name
        // leaves the upper bytes zero, an empty one gives 0, and characters past the fourth are
        // ignored.
        for (int i = 0; i < 4 && maker[i] != '\0'; ++i)
            code |= static_cast<std::uint32_t>(static_cast<unsigned char>(maker[i])) << (8 * i);
        return code;
    }

    // A level-2 quote of lots (of 100 shares); attribute 'C' closes it.
    st_BookEntry* Quote(int side, const char* maker, double price, int lots, char attribute = 'O',
                        std::uint32_t extraFlags = 0)
    {
        CBookLevelList& list = side == 0 ? symbol->m_lv2Bid : symbol->m_lv2Ask;
        st_BookEntry* entry = list.Update(
            side, Code(maker), st_BookEntry::kFull | static_cast<unsigned char>(attribute), price,
            lots, 1000);
        entry->flags |= extraFlags;
        return entry;
    }

    st_IsldOrder* Order(int side, int ref, double price, int shares, const char* maker = "")
    {
        st_IsldOrder* order = NewIsldOrder();
        order->ref = ref;
        order->askSide = side;
        // Prices are held in ten-thousandths: 10.06 becomes 100600. Adding 0.5 before the cast
        // rounds to the nearest unit, since a product a hair below the whole number would
        // otherwise lose one.
        order->price = static_cast<std::uint32_t>(price * 10000 + 0.5);
        order->shares = shares;
        order->extra = static_cast<std::int32_t>(Code(maker));
        symbol->AddIsldOrder(order);
        return order;
    }

    void Venue(int book, int side, int ref, double price, int shares)
    {
        symbol->GetEcnBook(book)->Insert(side, ref, shares, price);
    }

    // The rows a side shows, one a line: name, price, size, cumulative and colour group
    // ("g-" for a closed quote), then the monitor group when there is one.
    std::string Rows(int side, int first = 0, int last = 100) const
    {
        std::string out;
        for (const Lv2Line& line : Lv2View(settings).Side(side, symbol, nullptr, first, last))
            out += Line(line) + "\n";
        return out;
    }

    static std::string Line(const Lv2Line& line)
    {
        std::string text = line.cells[st_Lv2Settings::kColName] + " " +
                           line.cells[st_Lv2Settings::kColPrice] + " " +
                           line.cells[st_Lv2Settings::kColSize] + " " +
                           line.cells[st_Lv2Settings::kColAccSize] + " g" +
                           (line.group < 0 ? "-" : std::to_string(line.group));
        if (line.monitor != 0)
            text += " m" + std::to_string(line.monitor);
        return text;
    }

    CSymbolData* symbol = nullptr;
    st_Lv2Settings settings{};
};
