#pragma once
// Test helpers for program files with version blocks: a copy of a built program with another
// version, and the path of the small stamped program the tests copy.

#include <string>

namespace quintrel::test {

// Copies from to to (keeping its mode) with the version block's version replaced by
// version ("a.b.c.d"). False when from has no version block or a file cannot be written.
bool CopyWithVersion(const std::string& from, const std::string& to, const std::string& version);

// The stand-in program built with the tests.
std::string StandInProgram();

} // namespace quintrel::test
