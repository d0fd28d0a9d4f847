/*
 * Makes a row, reads its size through a virtual call, and returns 1, the default bid.
 */
#include <string>

struct QuoteRow
{
    int bid = 1;
    std::string symbol;
    virtual ~QuoteRow() = default;
    virtual int Size() const { return bid; }
};

int LibrarySize()
{
    QuoteRow* row = new QuoteRow;
    const int size = row->Size();
    delete row;
    return size;
}
