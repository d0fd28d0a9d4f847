#pragma once
// The control ids of the trade panel's forms, by which the panel, its order building and the
// order scripts reach its fields.

namespace tradepanel {

constexpr int kIdSymbol = 1054;
constexpr int kIdShares = 1160;
constexpr int kIdShowShares = 1511;
constexpr int kIdPrice = 1031;
constexpr int kIdRoute = 1162;
constexpr int kIdTif = 1034;
constexpr int kIdAon = 1035;
constexpr int kIdAccount = 1036;
constexpr int kIdPreference = 1912;
constexpr int kIdCashMargin = 1335;
constexpr int kIdLockAccount = 1333;
constexpr int kIdNoRouteOut = 1526;
constexpr int kIdNoDirectPlus = 1570;
constexpr int kIdBox = 1078;
constexpr int kIdDiscretion = 1836;
constexpr int kIdCheckLevel1 = 1352;
constexpr int kIdTriggerPrice = 1473;
constexpr int kIdTriggerSpin = 1474;
constexpr int kIdBidTrigger = 1022;
constexpr int kIdAskTrigger = 1024;
constexpr int kIdTriggerReset = 1477;
constexpr int kIdShareCap = 1032;
constexpr int kIdStopType = 1581;
constexpr int kIdStopPrice = 1582;
constexpr int kIdTrailPrice = 1584;
constexpr int kIdStopLabel = 1585;
constexpr int kIdTrailLabel = 1586;
constexpr int kIdBuy = 1170;
constexpr int kIdSell = 1165;
constexpr int kIdShort = 1164;
constexpr int kIdSellShort = 1168;
constexpr int kIdCancel = 1169;
constexpr int kIdReplace = 1623;
constexpr int kIdToPosition = 1166;
constexpr int kIdDefOrder = 1167;
constexpr int kIdLock = 1182;
constexpr int kIdPriceSide = 1307;
constexpr int kIdTrigger = 1838;
constexpr int kIdMsgLine = 1006;
constexpr int kIdHighLow = 1064;
constexpr int kIdClose = 1065;
constexpr int kIdLast = 1066;
constexpr int kIdChange = 1067;
constexpr int kIdVolume = 1068;
constexpr int kIdMarket = 1069;
constexpr int kIdTick = 1179;
constexpr int kIdOptionText = 1497;
constexpr int kIdSeparator = 1279;
constexpr int kIdHelp = 1507;
constexpr int kIdSharesSpin = 1285;
constexpr int kIdPriceFineSpin = 1172;
constexpr int kIdPriceSpin = 1287;
constexpr int kIdBuyOpen = 1171;
constexpr int kIdSellOpen = 1173;
constexpr int kIdBuyClose = 1174;
constexpr int kIdSellClose = 1175;
constexpr int kIdConfig = 1501;
constexpr int kIdPrepared = 1058; // the hidden default button: Enter

// Commands of the panel's menu, which right presses on the route list and on "TMP" run.
constexpr int kIdRouteConfig = 32951;
constexpr int kIdOrderTemplate = 32949;
constexpr int kIdTradingSettings = 32952;
constexpr int kIdStyleBasic = 32954;
constexpr int kIdStyleDefault = 32955;
constexpr int kIdStyleDetail = 32956;
constexpr int kIdStyleOption = 32957;
constexpr int kIdStyleSetDefault = 32958;
constexpr int kIdStyleStop = 32959;
// What "Trading Settings" posts on, to the application's trading settings command.
constexpr int kIdAppTradingSettings = 32805;
// The timer that sends a buy; nothing starts it.
constexpr int kTimerSendBuy = 1235;

} // namespace tradepanel
