#pragma once

#include "CDC.h"

#include <string>
#include <vector>

// A DC for tests: draws nothing and keeps every drawing operation, so a test can check what
// was drawn where and in which colour without looking at pixels. Text is measured with the
// real fonts.
class RecordingDC : public CDC
{
public:
    explicit RecordingDC(const CRect& clipBox, bool printing = false);

    const std::vector<DcRecord>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }
    // The records of one kind ("fill", "line", "text", ...), in drawing order.
    std::vector<DcRecord> Of(const std::string& op) const;
    // The last text record whose text is text, or null.
    const DcRecord* FindText(const std::string& text) const;
    // One record per line, for comparing with an expected dump.
    std::string Dump() const;

private:
    std::vector<DcRecord> m_records;
};
