#pragma once
// What every window test program does around its QApplication: the offscreen platform and
// GoogleTest's own arguments before it is made, the C locale for numbers and one fixed font
// after, so geometry checks do not depend on the machine's display, language or fonts.

namespace platform::test {

// Before the application is made.
void PrepareTestApplication(int& argc, char** argv);
// Once it is made.
void SetUpTestApplication();

} // namespace platform::test
