#pragma once
// A prompt service for fuzz targets: answers every box at once and keeps nothing, so long
// runs do not grow.

#include "Prompts.h"

#include <string>
#include <string_view>

namespace fuzz {

class SilentPrompts : public platform::Prompts
{
public:
    int MessageBox(std::string_view, std::string_view, unsigned type) override
    {
        return platform::DefaultAnswer(type);
    }
    bool ChooseFile(const platform::FileRequest&, std::string&) override { return false; }
    bool ChooseFolder(const platform::FolderRequest&, std::string&) override { return false; }
    int RunModal(const platform::ModalRequest&) override { return IDCANCEL; }
};

} // namespace fuzz
