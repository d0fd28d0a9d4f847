#pragma once
// Basket definition files: comma-separated text, a header line of column names and one
// predefined order per further line. The reader turns bytes into one outcome per line and
// asks its caller about baskets it does not know; Apply enters an outcome's order in the
// manager. The writer joins a table of texts into the file a load reads back. Plain
// functions; GUI thread (Apply changes the manager).

#include "Prompts.h"
#include "st_PerDefOrder.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CPerDefOrderManager;

// What one line of a file gives.
struct BasketFileLine
{
    enum Result
    {
        kOrder, // an order to enter
        kStop   // the load stops here; error is the box's text, empty when the trader cancelled
    };

    int number = 0; // the line's number in the file, the header being line 1
    Result result = kOrder;
    // kOrder: the order without id or group.
    st_PerDefOrder order;
    // The basket the order joins (as a group's name holds it); empty for none.
    std::string basket;
    // The basket is unknown and the trader agreed to create it.
    bool createBasket = false;
    std::string error;
};

class BasketFile
{
public:
    // The known column names, in column-id order.
    static constexpr int kColumns = 13;
    static const char* const kNames[kColumns];
    // The longest line a file may hold, its line end left out.
    static constexpr size_t kMaxLine = 499;
    // Fields are cut to this many characters.
    static constexpr size_t kMaxField = 49;

    static constexpr const char* kLoadErrorTitle = "VerodeVadaza's Load Error";
    static constexpr const char* kAdviceTitle = "Verode Vadaza's Advice";
    static constexpr const char* kOpenError = "The file cannot be open correctly.";
    static constexpr const char* kTriggersText =
        "We currently don't support Triggers when loading basket orders from CSV file.";

    // What the reader asks of its caller, in file order.
    struct Questions
    {
        // Whether a basket of exactly that name exists.
        std::function<bool(const std::string& name)> hasBasket;
        // The trader's answer about a basket the file names and nobody has defined: true
        // creates it, false stops the load.
        std::function<bool(const std::string& name)> createBasket;
        // A line names triggers, which files do not load; the line still loads.
        std::function<void()> triggersIgnored;
    };

    // Reads the file's bytes and hands each line's outcome to take as the line is read; a
    // stop is the last outcome. Blank lines give none. A basket created on the trader's word
    // is not asked about again.
    static void Read(std::string_view bytes, const Questions& questions,
                     const std::function<void(const BasketFileLine&)>& take);
    static std::vector<BasketFileLine> Read(std::string_view bytes, const Questions& questions);

    // The question text about an unknown basket.
    static std::string BasketQuestion(const std::string& name);

    // Enters an order outcome in the manager: its basket found (or made, when the line says
    // so, saved), a new id, saved. The new order's id; 0 for a stop. groupCreated tells
    // whether a basket was made.
    static int Apply(const BasketFileLine& line, CPerDefOrderManager& manager,
                     bool* groupCreated = nullptr);
    // The id of the group named name (compared byte for byte); 0 when there is none.
    static int FindGroup(CPerDefOrderManager& manager, const std::string& name);

    // The file of a table of texts: each row's texts joined by ",", each line ended by CR LF.
    static std::string Write(const std::vector<std::vector<std::string>>& rows);

    // A load that would give a basket (or the orders of no basket) a second order of a name
    // it holds: loading a template twice must not send each order twice. What the trader is
    // asked, and what each answer does.
    static constexpr unsigned kClashBox = MB_YESNOCANCEL | MB_ICONQUESTION;
    static constexpr int kReplace = IDYES; // the orders of those names go first
    static constexpr int kCopies = IDNO;   // the loaded ones take new names
    // The ids of the orders that order lines of lines would give their basket again (same
    // name, same basket; a basket still to be made holds none), in manager order.
    static std::vector<int> Clashes(const std::vector<BasketFileLine>& lines,
                                    CPerDefOrderManager& manager);
    static std::string ClashQuestion(const std::vector<int>& clashes, CPerDefOrderManager& manager);
    // Renames every order line whose name its basket holds (or an earlier line took) to the
    // first free "<name>-2", "<name>-3", ... that fits the name field.
    static void RenameCopies(std::vector<BasketFileLine>& lines, CPerDefOrderManager& manager);
};
