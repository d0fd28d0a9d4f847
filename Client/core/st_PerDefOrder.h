#pragma once
// Predefined orders (kept ready to be sent later, with up to ten triggers) and their groups
// (baskets). Kept in the predefined-order manager's maps and in configuration sections
// "PDO<id>" and "PDOGP<id>". Plain records; GUI thread.

#include <cstdint>

struct st_PerDefOrder
{
    static constexpr int kSlots = 10;

    int id = 0;
    int groupId = 0;
    int flags = 0x1;
    char name[20] = {};
    char symbol[20] = {};
    char account[10] = {};
    char route[10] = {};
    char bkrsym[5] = {};
    int shares = 0;
    double price = 0;
    std::uint16_t tif = 0;
    int percent = 0;
    int stopType = 0;
    int triggers[kSlots] = {};
    int isGroup[kSlots] = {};
    double secondPrice = 0;
    double thirdPrice = 0;

    int SaveCfg() const;
    int LoadCfg(int orderId);
    int DeleteCfg() const;
};

struct st_PerDefOrderGroup
{
    int id = 0;
    char name[20] = {};
    int spare = 0;

    int SaveCfg() const;
    int LoadCfg(int groupId);
    int DeleteCfg() const;
};
