#pragma once
// What the mail windows decide without a widget: the texts of a mail's tree item and lines,
// the reply, the recipient list by role, and the checks and slot cutting of a mail to send.
// Texts are the records' bytes, each read no further than its field. Plain functions.

#include <cstddef>
#include <string>
#include <vector>

class CServerClock;
struct st_Mail;
struct st_Trader;

class MailRules
{
public:
    static constexpr int kSubjectLimit = 49;
    static constexpr int kTextLimit = 1020;
    static constexpr size_t kSlotChars = 255;
    static constexpr size_t kAddressLimit = 20;

    // The four text slots one after the other.
    static std::string FullText(const st_Mail& mail);
    // "time From:sender To:receiver subject".
    static std::string ItemText(const st_Mail& mail, const CServerClock& clock);
    // The lines of the full text; a CR, an LF or CR LF ends a line.
    static std::vector<std::string> Lines(const st_Mail& mail);
    // "Re:" and the subject; an empty line, then each line of the mail after a ">".
    static std::string ReplySubject(const st_Mail& mail);
    static std::string ReplyText(const st_Mail& mail);
    // Nothing for a plain trader; otherwise "ALL", and for a head-office user "ALL:code" for
    // every branch.
    static std::vector<std::string> Recipients(const st_Trader& me);
    // Every LF that no CR precedes becomes CR LF, as the mail travels.
    static std::string ToCrLf(const std::string& text);
    static bool IsPlainTrader(const st_Trader& me);

    // Fills out with the mail to send: null when it may go, else the text to show (nothing
    // is sent then). text is already in CR LF form.
    static const char* BuildMail(const st_Trader& me, bool loggedOn, const std::string& recipient,
                                 const std::string& subject, const std::string& text, st_Mail& out);
};
