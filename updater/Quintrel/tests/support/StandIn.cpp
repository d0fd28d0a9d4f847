// A small program with a version block: copies of it, stamped with other versions, stand for
// the installed and the released program files in the updater's tests.
int main()
{
    return 0;
}
