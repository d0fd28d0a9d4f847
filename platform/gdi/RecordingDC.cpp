/*
 * Runs a CDC without a painter and gives it m_records as its log, which the queries here then
 * search or print.
 */
#include "RecordingDC.h"

RecordingDC::RecordingDC(const CRect& clipBox, bool printing) : CDC(nullptr, clipBox, printing)
{
    // Attached in the body because m_records does not exist yet while the base constructor runs.
    SetRecordLog(&m_records);
}

std::vector<DcRecord> RecordingDC::Of(const std::string& op) const
{
    std::vector<DcRecord> found;
    for (const DcRecord& record : m_records)
    {
        if (record.op == op)
        {
            found.push_back(record);
        }
    }
    return found;
}

const DcRecord* RecordingDC::FindText(const std::string& text) const
{
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
    {
        if (it->op == "text" && it->text == text)
        {
            // Points into m_records, so Clear() or further recording can invalidate it.
            return &*it;
        }
    }
    return nullptr;
}

std::string RecordingDC::Dump() const
{
    std::string out;
    for (const DcRecord& record : m_records)
    {
        out += record.ToString();
        out += '\n';
    }
    return out;
}
