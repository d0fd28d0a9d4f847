#include "PromptHold.h"

#include "Prompts.h"

#include <string>
#include <vector>

namespace platform {

// Installed over the prompt service while the outermost hold lives; keeps informative boxes.
class HeldPrompts : public Prompts
{
public:
    explicit HeldPrompts(Prompts& inner)
        : m_inner(inner), m_installed(std::make_unique<ScopedPrompts>(*this))
    {
    }

    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        if ((type & MB_TYPEMASK) != MB_OK)
        {
            return m_inner.MessageBox(text, caption, type);
        }
        m_boxes.push_back({std::string(text), std::string(caption), type});
        return IDOK;
    }
    bool ChooseFile(const FileRequest& request, std::string& path) override
    {
        return m_inner.ChooseFile(request, path);
    }
    bool ChooseFolder(const FolderRequest& request, std::string& path) override
    {
        return m_inner.ChooseFolder(request, path);
    }
    int RunModal(const ModalRequest& request) override { return m_inner.RunModal(request); }

    size_t Count() const { return m_boxes.size(); }

    // Puts the previous service back, then shows what was held through it.
    void Release()
    {
        std::vector<Box> boxes;
        boxes.swap(m_boxes);
        m_installed.reset();
        for (const Box& box : boxes)
        {
            m_inner.MessageBox(box.text, box.caption, box.type);
        }
    }

private:
    struct Box
    {
        std::string text;
        std::string caption;
        unsigned type;
    };

    Prompts& m_inner;
    std::vector<Box> m_boxes;
    std::unique_ptr<ScopedPrompts> m_installed; // this service, until Release
};

namespace {
thread_local HeldPrompts* t_active = nullptr;
}

PromptHold::PromptHold()
{
    if (t_active == nullptr)
    {
        m_held = std::make_unique<HeldPrompts>(GetPrompts());
        t_active = m_held.get();
    }
}

PromptHold::~PromptHold()
{
    if (m_held)
    {
        t_active = nullptr;
        m_held->Release();
    }
}

size_t PromptHold::Held()
{
    return t_active != nullptr ? t_active->Count() : 0;
}

} // namespace platform
