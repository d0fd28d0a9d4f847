/*
 * Words the notice for a record that vanished while its copy was being edited.
 */
#include "WriteBack.h"

namespace triggers {

std::string GoneText(std::string_view what, std::string_view name)
{
    std::string text = "The ";
    text.append(what).append(" \"").append(name).append("\" no longer exists: nothing was saved.");
    return text;
}

} // namespace triggers
