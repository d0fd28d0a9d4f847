#pragma once
// The market viewer's plain classes over an empty configuration store, with a quote manager
// that logs every subscription change as "+SYMBOL/type" or "-SYMBOL/type".

#include "CCfgFile.h"
#include "QuoteManagerLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mktviewtest {

class LoggingQuotes : public net::QuoteManagerLink
{
public:
    LoggingQuotes() { net::SetQuoteManagerLink(this); }
    ~LoggingQuotes() override { net::SetQuoteManagerLink(nullptr); }
    LoggingQuotes(const LoggingQuotes&) = delete;
    LoggingQuotes& operator=(const LoggingQuotes&) = delete;

    int Subscribe(const char* symbol, int type) override
    {
        log.push_back("+" + std::string(symbol) + "/" + std::to_string(type));
        return 1;
    }
    int Unsubscribe(const char* symbol, int type) override
    {
        log.push_back("-" + std::string(symbol) + "/" + std::to_string(type));
        return 1;
    }
    // The log as one text, entries separated by blanks; emptied.
    std::string Take()
    {
        std::string text;
        for (const std::string& entry : log)
            text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }

    std::vector<std::string> log;
};

class ModelFixture : public ::testing::Test
{
protected:
    ModelFixture() { Tovalin_GetCfg()->RmAll(); }
    ~ModelFixture() override { Tovalin_GetCfg()->RmAll(); }

    LoggingQuotes quotes;
};

} // namespace mktviewtest
