/*
 * Searches the text for a comma; an empty result, also for empty text, accepts it.
 */
#include "CommaRefusal.h"

namespace triggers {

std::string CommaRefusal(std::string_view text, std::string_view field)
{
    if (text.find(',') == std::string_view::npos)
        return {};
    return std::string(field) + " can't contain a comma!";
}

} // namespace triggers
