#pragma once
// The temporary files of whole-file saves: "<target>.tmp-<pid>.<start>-XXXXXX", where pid and
// start (in clock ticks after boot) name the process that writes it. A save killed part way
// leaves its temporary behind; by that name the next save of the same target, and the sweep at
// start-up, know it from one that is being written, whatever its time. Any thread. Built into
// the configuration store library too, which saves through the same names.

#include <string>
#include <string_view>

namespace platform {

// The mkstemp pattern of a temporary of this process for a save of path.
std::string SaveTempPattern(const std::string& path);

// True for a file name that SaveTempPattern made, or that an earlier version of the program
// made with six random characters after ".tmp-" and no process.
bool IsSaveTemp(std::string_view name);

// Removes the temporaries beside target that saves of it left in processes that have ended.
// The number removed.
int RemoveDeadSaveTemps(const std::string& target);

// Removes the temporaries directly in folder that processes now ended left; kept, when not
// null, counts the ones of processes still running. The number removed.
int RemoveStaleSaveTemps(const std::string& folder, int* kept = nullptr);

} // namespace platform
