#pragma once
// An alert item: a named condition over quotes, time, P/L, order events and news, with the
// actions it runs when the condition becomes true. Kept in the alert manager's item map and
// in configuration section "ALERT<id>". Plain record; GUI thread.

#include <cstdint>

class CSymbolData;
struct st_OrderEvent;

struct st_Alert
{
    // Flag bits.
    static constexpr int kEnable = 0x1;
    static constexpr int kAutoDelete = 0x2;
    static constexpr int kTriggered = 0x4;
    static constexpr int kAutoReset = 0x8;
    static constexpr int kShowWindow = 0x10;
    static constexpr int kSound = 0x20;
    static constexpr int kBeep = 0x40;
    static constexpr int kOrderAction = 0x80;
    static constexpr int kLoop = 0x100;
    static constexpr int kSounding = 0x200;
    static constexpr int kGroupAction = 0x400;
    static constexpr int kSpeak = 0x800;
    static constexpr int kWatchesFills = 0x10000;
    static constexpr int kWatchesNews = 0x20000;
    static constexpr int kWatchesOrders = 0x40000;
    static constexpr int kNewFlags = 0x171;

    int id = 0;
    int flags = kNewFlags;
    char name[20] = {};
    char symbol[20] = {};
    char condition[200] = {};
    char soundFile[50] = {};
    int actionId = 0;
    // Scratch of one evaluation.
    int plAccount = 0;
    const st_OrderEvent* event = nullptr;
    CSymbolData* quote = nullptr;
    int isGroup = 0;

    // Writes the whole item to its section; 1.
    int SaveCfg() const;
    // Reads section "ALERT<id>" into the item and takes that id; 1.
    int LoadCfg(int alertId);
    // Removes the item's section; 1.
    int DeleteCfg() const;
    // Rewrites "SEC" only (after firing or re-arming); 1.
    int SaveState() const;
};
