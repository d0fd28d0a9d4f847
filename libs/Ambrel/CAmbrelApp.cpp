/*
 * Runs the host's text commands: a command is split into a word and an operand, and the word picks
 * the method. Connecting builds the holder, then the sink, then the handlers that lead events to
 * the sink and the vendor's close to OnFinalRelease. Closing by command or by the vendor drops
 * holder, sink and cookie, so a later Connect starts afresh; the callback and its context stay.
 */
#include "CAmbrelApp.h"

#include <charconv>
#include <cstring>
#include <string>

using namespace ambrel;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next blank-separated word of text from at; empty when there is none.
std::string NextWord(const std::string& text, size_t& at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    return text.substr(start, at - start);
}

} // namespace

CAmbrelApp::~CAmbrelApp()
{
    ExitInstance();
}

int CAmbrelApp::ExitInstance()
{
    DisConnect();
    return 0;
}

int CAmbrelApp::RunCmd(const char* text)
{
    if (text == nullptr)
        return 0;
    // strnlen stops at the limit, so no more than 999 characters of the host's text are read.
    const std::string command(text, strnlen(text, kMaxCommand));
    size_t at = 0;
    const std::string word = NextWord(command, at);
    const std::string operand = NextWord(command, at);
    if (word == "SetCB")
        return SetCallback(operand.c_str());
    if (word == "DisConnect")
        return DisConnect();
    // Tested only now because DisConnect needs no operand and SetCallback refuses an empty one
    // itself.
    if (operand.empty())
        return 0;
    if (word == "Connect")
        return Connect(operand.c_str());
    if (word == "Symbol")
        return PassSymbol(operand.c_str());
    return 0;
}

int CAmbrelApp::SetCallback(const char* operand)
{
    // "<address>,<context>", both unsigned decimals of 64 bits.
    const char* end = operand + std::strlen(operand);
    std::uint64_t address = 0;
    std::uint64_t context = 0;
    const auto first = std::from_chars(operand, end, address);
    // For "4096,7" the first number ends at the comma. A sign, a blank or a number over 64 bits
    // fails.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ',')
        return 0;
    const auto second = std::from_chars(first.ptr + 1, end, context);
    if (second.ec != std::errc() || second.ptr != end)
        return 0;
    // Address 0 is accepted but changes nothing: after "0,5" the earlier callback and context both
    // remain.
    if (address != 0)
    {
        m_callback = reinterpret_cast<Callback>(static_cast<std::uintptr_t>(address));
        m_context = context;
    }
    return 1;
}

int CAmbrelApp::Connect(const char* account)
{
    if (m_hooks)
        return 0;
    HRESULT result = S_OK;
    m_hooks = HooksHolder::Create(kHooksObjectName, result);
    if (!m_hooks)
        return 0;
    m_sink = std::make_unique<EventSink>(*this);
    m_hooks->SetHandlers(
        [this](const VendorMessage& event) {
            if (m_sink)
                m_sink->Invoke(event);
        },
        [this] { OnFinalRelease(); });
    // Without the advise the connection stays, only its events do not come.
    m_hooks->Advise(kIidEvents, m_cookie);
    return Failed(m_hooks->CallText(kSlotAccount, account)) ? 0 : 1;
}

int CAmbrelApp::PassSymbol(const char* symbol)
{
    if (!m_hooks)
        return 0;
    // A refused symbol gives -1; 0 means either that the vendor took it or that there is no
    // connection.
    return Failed(m_hooks->CallText(kSlotSymbol, symbol)) ? -1 : 0;
}

int CAmbrelApp::DisConnect()
{
    if (!m_sink)
        return 0;
    // Cookie 0 means the advise failed, so there is nothing to take back.
    if (m_hooks && m_cookie != 0)
        m_hooks->Unadvise(m_cookie);
    m_hooks.reset();
    m_sink.reset();
    m_cookie = 0;
    return 1;
}

void CAmbrelApp::OnFinalRelease()
{
    // Called from the holder, which is released here: nothing of it is touched again.
    m_sink.reset();
    m_cookie = 0;
    m_hooks.reset();
}
