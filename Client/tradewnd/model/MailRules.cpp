/*
 * Turns mail records into the texts that the mail windows show, and typed input into a record
 * ready to send. BuildMail cuts the text into fixed slots and FullText joins them again, so Lines
 * and ReplyText work on the joined text rather than on single slots. Text must have been through
 * ToCrLf before BuildMail, because the added CRs count towards the length limit. No state is kept
 * between calls.
 */
#include "MailRules.h"

#include "CServerClock.h"
#include "st_Branch.h"
#include "st_Mail.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

template <size_t N> std::string Field(const char (&text)[N])
{
    // A text that fills its array has no terminator, so the read has to stop at N.
    return std::string(text, strnlen(text, N));
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string MailRules::FullText(const st_Mail& mail)
{
    std::string text;
    // The slots are joined with no separator: BuildMail cuts at a fixed count, so a word or a CR
    // LF pair can lie across two slots.
    for (const auto& line : mail.lines)
        text += Field(line);
    return text;
}

std::string MailRules::ItemText(const st_Mail& mail, const CServerClock& clock)
{
    return clock.FmtDateTime(mail.time) + " From:" + Field(mail.from) + " To:" + Field(mail.to) +
           " " + Field(mail.subject);
}

std::vector<std::string> MailRules::Lines(const st_Mail& mail)
{
    const std::string text = FullText(mail);
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\n\r\nb" gives "a", "" and "b". An end of line at the very end of the text adds no empty
    // last line.
    while (start < text.size())
    {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string MailRules::ReplySubject(const st_Mail& mail)
{
    return "Re:" + Field(mail.subject);
}

std::string MailRules::ReplyText(const st_Mail& mail)
{
    // The leading CR LF gives the first line its ">" through the same rule as the others: "a\r\nb"
    // becomes "\r\n>a\r\n>b". A CR or LF standing alone is copied without a mark.
    const std::string text = "\r\n" + FullText(mail);
    std::string reply;
    for (size_t at = 0; at < text.size();)
    {
        if (text.compare(at, 2, "\r\n") == 0)
        {
            reply += "\r\n>";
            at += 2;
        }
        else
            reply += text[at++];
    }
    return reply;
}

bool MailRules::IsPlainTrader(const st_Trader& me)
{
    return (me.TraderFlags & (st_Trader::kManager | st_Trader::kAdmin)) == 0;
}

std::vector<std::string> MailRules::Recipients(const st_Trader& me)
{
    std::vector<std::string> list;
    if (IsPlainTrader(me))
        return list;
    list.push_back("ALL");
    if (me.BranchId == 0)
    {
        for (const std::string& code : GetBranchCodes())
            list.push_back("ALL:" + code);
    }
    return list;
}

std::string MailRules::ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A pair that is already CR LF stays as it is, so converting a text twice changes nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

const char* MailRules::BuildMail(const st_Trader& me, bool loggedOn, const std::string& recipient,
                                 const std::string& subject, const std::string& text, st_Mail& out)
{
    // The record is cleared before the first check, so a refused mail leaves no content of an
    // earlier one in it.
    out.Clear();
    if (!loggedOn)
        return "Not connected to Orderserver.";
    std::memcpy(out.from, me.LoginName, strnlen(me.LoginName, sizeof me.LoginName));
    const std::string to = Trim(recipient);
    if (to.empty())
        return "Please Let me know who you want to send!";
    if (to.size() > kAddressLimit)
        return "Address is too long!";
    // Recipients offers a plain trader no entries, but the recipient arrives here as free text, so
    // it is tested again. The prefix covers both "ALL" and "ALL:code".
    if (IsPlainTrader(me) && to.compare(0, 3, "ALL") == 0)
        return "you can't send mail to Multiple trader!";
    // The receiver field is full at 20 characters: the record reads it up to its size.
    std::memcpy(out.to, to.data(), to.size());
    // A long subject is cut without a message, while a long text is refused below.
    const size_t subjectChars = std::min(subject.size(), static_cast<size_t>(kSubjectLimit));
    std::memcpy(out.subject, subject.data(), subjectChars);
    for (size_t slot = 0; slot < std::size(out.lines); ++slot)
    {
        // A text of 600 characters fills slots 0 and 1 with 255 each and slot 2 with 90; slot 3
        // would start at 765, so the loop ends.
        const size_t from = slot * kSlotChars;
        if (from >= text.size())
            break;
        const size_t chars = std::min(kSlotChars, text.size() - from);
        std::memcpy(out.lines[slot], text.data() + from, chars);
    }
    // By now the slots hold the first part of the text, so the caller must go by the returned
    // message and not by the content of out.
    if (text.size() > static_cast<size_t>(kTextLimit))
        return "Message is too long!";
    out.Flag = 3;
    out.byte = 0;
    return nullptr;
}
