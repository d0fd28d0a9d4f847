#pragma once
// The chart engine's four callbacks over the program's stores: the orders and the trades with
// their account names and server wall-clock times, the account names, and the chart log
// (category 7). Each walk keeps its place in the engine's opaque position. GUI thread, which
// makes walking the stores without their locks safe.

// Callback 1: the next order of OrderStore.
int ChartEnumOrders(void** position, int* kind, char* symbol, char* account, int* time,
                    int* quantity, double* price, int* firstId, int* secondId);
// Callback 2: the next trade of TradeStore.
int ChartEnumTrades(void** position, int* kind, char* symbol, char* account, int* time,
                    int* quantity, double* price, int* firstId, int* secondId);
// Callback 4: writes text as one plain line of the chart log; 1.
int ChartLog(const char* text);
// Registers callbacks 1 to 4 (3 is NextAccountName of the account store) with the engine.
void RegisterChartCallbacks();
