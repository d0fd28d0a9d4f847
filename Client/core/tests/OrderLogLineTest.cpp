/*
 * Feeds comma-separated log lines to ParseLogLine of the order and trade records and checks which
 * member each position fills. Positions are counted after the tag, so the first one is the
 * record's own id. Where a test must show that parsing overwrites old contents, it sets a member
 * before the call.
 */
#include "st_Order.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

TEST(OrderLogLine, FillsTheOrderFieldsInRecordOrder)
{
    st_Order order{};
    order.OrderInt30 = 5;
    EXPECT_EQ(order.ParseLogLine("%Order,101,7,8,9,3,44,2,ARCA,BK,65,1,some text,TOKEN,500,200,0,"
                                 "IBM,81,12.5,0,0,12.75,12.25,RR1,65531,1236263415,1236263416\r\n"),
              -1);
    EXPECT_EQ(order.OrderID, 101);
    EXPECT_EQ(order.Account, 8);
    EXPECT_STREQ(order.route, "ARCA");
    EXPECT_EQ(order.StatusBit, 65);
    EXPECT_STREQ(order.OrderText, "some text");
    EXPECT_EQ(order.lvsqty, 200);
    EXPECT_STREQ(order.symb, "IBM");
    EXPECT_EQ(order.exchange, 81);
    EXPECT_EQ(order.price, 12.5);
    EXPECT_EQ(order.bidprice, 12.25);
    EXPECT_EQ(order.Tif, st_Order::kTifDay);
    EXPECT_EQ(order.m_date, 1236263416) << "the line end is not part of the last field";
    EXPECT_EQ(order.OrderInt30, 0) << "fields after the line's are cleared";
}

TEST(OrderLogLine, ShortLineAndLongTextsLeaveZerosAndCutTexts)
{
    st_Order order{};
    order.price = 3;
    // The second field is no number and Trader ends as 0; the 16-character route keeps its first
    // nine. The line stops before the price, so the 3 set above must give way to 0.
    order.ParseLogLine("%O,5,x,,4,,,,ROUTENAMETOOLONG");
    EXPECT_EQ(order.OrderID, 5);
    EXPECT_EQ(order.Trader, 0);
    EXPECT_EQ(order.stentrid, 4);
    EXPECT_STREQ(order.route, "ROUTENAME");
    EXPECT_EQ(order.price, 0);
    EXPECT_STREQ(order.symb, "");
}

TEST(OrderLogLine, FillsTheTradeFieldsInRecordOrder)
{
    st_Trade trade{};
    // A trade line carries its order's id as the eighth field, here 101, after the trade's own id.
    trade.ParseLogLine("%T,900,1,2,3,4,5,6,101,7,NSDQ,BK,1,65,2,EXEC1,TOKEN,300,9.5,MSFT,81,"
                       "0.01,-2.5,RR,1.25,11,12,13");
    EXPECT_EQ(trade.TradeID, 900);
    EXPECT_EQ(trade.OrderID, 101);
    EXPECT_STREQ(trade.route, "NSDQ");
    EXPECT_EQ(trade.StatusBit, 65);
    EXPECT_STREQ(trade.TradeText, "EXEC1");
    EXPECT_EQ(trade.qty, 300);
    EXPECT_STREQ(trade.symb, "MSFT");
    EXPECT_EQ(trade.GetRealizedPL(), -2.5);
    EXPECT_EQ(trade.Commision, 1.25);
    EXPECT_EQ(trade.TradeInt26, 13);
}
