#pragma once
// The control ids of the order-entry panel's form (the level-1 strip of the montage and of the
// option chain window), by which the panel and its tests reach its fields.

namespace orderentry {

constexpr int kIdSymbolBox = 1705;
constexpr int kIdTick = 1179;
constexpr int kIdHighLow = 1064;
constexpr int kIdClose = 1065;
constexpr int kIdLast = 1066;
constexpr int kIdChange = 1067;
constexpr int kIdVolume = 1068;
constexpr int kIdMarket = 1069;
constexpr int kIdDragHandle = 1512;
constexpr int kIdBid = 1522;
constexpr int kIdAsk = 1521;
constexpr int kIdTicker = 1611;
constexpr int kIdShortable = 1613;
constexpr int kIdSeparator = 1279;
constexpr int kIdDefault = 1058;

} // namespace orderentry
