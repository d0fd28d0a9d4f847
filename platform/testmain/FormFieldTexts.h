#pragma once
// The eleven texts every field of every form is tried with, and what a field makes of each: its
// refusal (shown, and nothing sent or stored) or taken. A family of forms keeps one table of its
// fields; each row types the texts into the real dialog and compares the outcomes as one dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace formtest {

inline const std::array<std::string, 11> kTexts = {
    "", "abc", "12x", "75,50", "nan", "inf", "1e999", "99999999999", "-5", "26:40:39", "ab c"};

// What a form did with one typed text: the messages it showed (message boxes, its message line)
// and whether it sent or stored what was typed.
struct Answer
{
    std::vector<std::string> shown;
    bool sent = false;
};

// One field of a form: the fixture's way to type a text into the control id and submit the
// form, the refusal it shows, the texts of kTexts it takes, and the texts it refuses with a
// message of their own (the form's wording for an empty field).
template <class Fixture> struct Field
{
    const char* name;
    Answer (Fixture::*type)(int id, const std::string& text);
    int id;
    std::string refusal;
    std::vector<std::string> takes;
    std::vector<std::pair<std::string, std::string>> own = {};
};

// A line per text: "refused: <message>" when the form showed one of the field's refusals and
// sent nothing ("... but sent" when it did both), "taken" when it showed none of them. shown
// gets every message the form showed, for a failure's report.
template <class Fixture>
std::string Outcomes(const Field<Fixture>& field, Fixture& fixture, std::string& shown)
{
    std::vector<std::string> refusals = {field.refusal};
    for (const auto& own : field.own)
        refusals.push_back(own.second);
    std::string dump;
    for (const std::string& text : kTexts)
    {
        const Answer answer = (fixture.*field.type)(field.id, text);
        shown += "\"" + text + "\" showed";
        for (const std::string& message : answer.shown)
            shown += " [" + message + "]";
        shown += answer.sent ? " and sent\n" : "\n";
        const auto refusal = std::find_first_of(answer.shown.begin(), answer.shown.end(),
                                                refusals.begin(), refusals.end());
        dump += "\"" + text + "\": " +
                (refusal == answer.shown.end()
                     ? std::string("taken")
                     : "refused: " + *refusal + (answer.sent ? " but sent" : "")) +
                "\n";
    }
    return dump;
}

template <class Fixture> std::string Expected(const Field<Fixture>& field)
{
    std::string dump;
    for (const std::string& text : kTexts)
    {
        std::string refusal = field.refusal;
        for (const auto& own : field.own)
        {
            if (own.first == text)
                refusal = own.second;
        }
        const bool taken =
            std::find(field.takes.begin(), field.takes.end(), text) != field.takes.end();
        dump += "\"" + text + "\": " + (taken ? "taken" : "refused: " + refusal) + "\n";
    }
    return dump;
}

// The body of a family's table test: every text of the row's field as the row expects.
template <class Fixture> void Check(Fixture& fixture, const Field<Fixture>& field)
{
    std::string shown;
    EXPECT_EQ(Outcomes(field, fixture, shown), Expected(field)) << shown;
}

// A row's name for the test's name.
struct RowName
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

} // namespace formtest
