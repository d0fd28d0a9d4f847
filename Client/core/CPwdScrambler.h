#pragma once

// Turns a password of up to 18 characters into a 20-byte scrambled text and back, so stored
// passwords are not kept in clear. Not encryption: there is no key. Byte 0 is the seed and
// names the variant (32-95 A, 97-160 B); an empty password scrambles to 20 zero bytes.
class CPwdScrambler
{
public:
    virtual ~CPwdScrambler() = default;

    // password: a buffer of at least 20 bytes (the text, its terminator, then anything).
    int Scramble(const char* password, char* out) const;
    // out holds the password followed by zero bytes.
    int Unscramble(const char* scrambled, char* out) const;
};
