#pragma once
// The ready-made alert items of "Alert.xml" in the configuration folder, read only: their
// names, descriptions and the form each fills. A missing or unreadable file has no templates.
// Plain class; GUI thread.

#include "AlertForm.h"
#include "CXmlFile.h"

#include <string>
#include <vector>

class AlertTemplates
{
public:
    static constexpr const char* kFileName = "Alert.xml";
    static constexpr size_t kMaxDescription = 4999;

    // False when the file cannot be read (no templates then).
    bool Load(const std::string& path);
    // Takes the file's content as read.
    void SetText(const std::string& raw);

    // The names of every template, in file order; empty names are skipped.
    std::vector<std::string> Names() const;
    // The description of the template of that name, at most kMaxDescription characters.
    std::string Description(const std::string& name) const;
    // Fills the form from the template of that name: name, symbol, rows from its code, the
    // boxes and the sound file. The order action stays. False when there is no such
    // template, or when its symbol holds a comma (error, when given, then says so and the
    // form is unchanged).
    bool LoadInto(const std::string& name, AlertForm& form, std::string* error = nullptr) const;

private:
    // The content of the template of that name, trimmed name match; false when none.
    bool Find(const std::string& name, std::string& content) const;

    CXmlFile m_file;
};
