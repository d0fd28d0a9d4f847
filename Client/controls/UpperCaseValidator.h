#pragma once

#include <QValidator>

namespace controls {

// Turns what is typed into an edit into upper case as it is typed (the upper-case style of
// the program's boxes and the script editor's symbol fields).
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace controls
