// Feeds the input to the news packet handler as a received stream of type-71 packets.
// Every window is told only of stored items, and afterwards every story buffer must be no
// longer than the longest story and still end in its terminator.
#include "../PacketStream.h"
#include "../SilentPrompts.h"
#include "NewsFeed.h"
#include "st_News.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckItem(const st_News& item)
{
    Check(std::memchr(item.headline, 0, sizeof item.headline) != nullptr);
    Check(std::memchr(item.symbols, 0, sizeof item.symbols) != nullptr);
    if (item.body)
        Check(item.bodySize <= st_News::kMaxBody && item.body[item.bodySize] == '\0');
}

// A window that asked under request id 1, taking every live headline.
class CheckingView : public NewsView
{
public:
    std::uint32_t GetRequestId() const override { return 1; }
    bool PassesFilter(const st_News& item) const override { return item.category != 3; }
    void ShowItem(const st_News& item) override { CheckItem(item); }
    void ShowStory(const st_News* item) override
    {
        Check(item != nullptr && item->body != nullptr);
        CheckItem(*item);
        Check(std::strlen(item->GetBodyText()) <= item->bodySize);
    }
    void AppendListedRows(const std::vector<std::uint32_t>& ids) override
    {
        Check(ids.size() < 128);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SilentPrompts prompts;
    platform::SetPrompts(&prompts);
    CheckingView view;
    NewsFeed feed([&view] { return std::vector<NewsView*>{&view}; });
    std::vector<char> packet;
    fuzz::ForEachPacket(data, size, [&](const char* at, size_t length) {
        // The packet's own length word always tells the bytes it has, as the cutter's does.
        packet.assign(at, at + length);
        const auto word = static_cast<uint16_t>(length);
        std::memcpy(packet.data(), &word, sizeof word);
        feed.OnPkgNews(packet.data(), static_cast<int>(length));
    });
    for (auto* node = NewsStore.GetFirst(); node != nullptr; node = NewsStore.GetNext(node))
        CheckItem(*node->value);
    FreeNewsStore();
    platform::SetPrompts(nullptr);
    return 0;
}
