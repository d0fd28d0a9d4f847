// A library that loads but offers no plug-in object.
extern "C" __attribute__((visibility("default"))) int NotAPlugIn()
{
    return 7;
}
