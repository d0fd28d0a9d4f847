// Without the check this links: the linker keeps one file's inline members and virtual table
// for both classes, and the other file's objects, of another size, are used through them.
struct PROGRAM_ROW
{
    double bid = 2;
    long ask = 0;
    virtual ~PROGRAM_ROW() = default;
    virtual int Size() const { return static_cast<int>(bid); }
};

int LibrarySize();

int main()
{
    PROGRAM_ROW* row = new PROGRAM_ROW;
    const int size = row->Size();
    delete row;
    return size + LibrarySize() == 3 ? 0 : 1;
}
