/*
 * Cleans and splits a typed logon id, and writes the remembered id and password to the
 * configuration.
 */
#include "LogonId.h"

#include "CSystem.h"

namespace net {

LogonId LogonId::Split(std::string_view typed)
{
    LogonId out;
    for (char c : typed)
    {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out.id += c;
    }
    const size_t dot = out.id.find('.');
    if (dot == std::string::npos || dot == 0)
    {
        out.userName = out.id;
        return out;
    }
    out.firmPrefix = out.id.substr(0, dot);
    const size_t second = out.id.find('.', dot + 1);
    // For "AB.CD.EF" the dots are at 2 and 5, so two characters from 3 give "CD"; without a second
    // dot, npos takes the rest.
    out.userName = out.id.substr(dot + 1, second == std::string::npos ? second : second - dot - 1);
    return out;
}

void LogonMemory::Save(CSystem& system) const
{
    // An empty text removes the entry.
    system.WriteCfgStr("LOGON", "LOGIFO", id.c_str());
    system.WriteCfgStr("LOGON", "PWD", scrambledPwd.c_str());
    system.CommitCfg();
}

} // namespace net
