#include "CCfgHash.h"

#include "FdWrite.h"
#include "SaveTemp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The longest line the reader takes as an entry; a longer one is skipped whole.
constexpr std::size_t kEntryLineMax = 999;
constexpr int kShortValueLimit = 100;
constexpr int kSegmentFlush = 50;
// A segment of a long value is written once it holds more than kSegmentFlush characters, so
// every segment but the last is kSegmentFull to kSegmentMax characters long.
constexpr std::size_t kSegmentFull = kSegmentFlush + 1;
constexpr std::size_t kSegmentMax = kSegmentFlush + 3;
// The largest value length a file may announce; a larger one marks the entry as damaged.
constexpr long kMaxAnnouncedLength = 16L * 1024 * 1024;

const char kEmpty[] = "";

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

int DigitValue(char c)
{
    // Upper-case hexadecimal digits; other characters decode by the same rule, as files
    // written by hand have always been read.
    return c >= 'A' ? c - 55 : c - 48;
}

// Decodes the escaped text at p into out until the line ends or out holds `wanted` bytes.
// An escape cut short by the end of the line is dropped. Returns where decoding stopped.
const char* DecodeInto(const char* p, std::vector<char>& out, std::size_t wanted)
{
    while (!IsLineEnd(*p) && out.size() < wanted)
    {
        if (*p == '~')
        {
            if (IsLineEnd(p[1]) || IsLineEnd(p[2]))
            {
                return p + 1;
            }
            out.push_back(static_cast<char>(DigitValue(p[1]) * 16 + DigitValue(p[2])));
            p += 3;
        }
        else
        {
            out.push_back(*p++);
        }
    }
    return p;
}

// Parses the announced length of a long value ("~ 123:"): digits only, within the limit.
bool ParseAnnouncedLength(const char* p, long* length, const char** after)
{
    long value = 0;
    const char* start = p;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        if (value > kMaxAnnouncedLength)
        {
            return false;
        }
        ++p;
    }
    if (p == start || *p != ':')
    {
        return false;
    }
    *length = value;
    *after = p + 1;
    return true;
}

bool IsUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// True when the writer could have written text as a segment of a long value: at most
// kSegmentMax characters, each one it writes as it is or an escape of two upper-case digits.
bool IsSegment(const std::string& text)
{
    if (text.empty() || text.size() > kSegmentMax)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '~')
        {
            if (i + 2 >= text.size() || !IsUpperHex(text[i + 1]) || !IsUpperHex(text[i + 2]))
            {
                return false;
            }
            i += 2;
        }
        else if (c < 0x20 || c >= 0x7E)
        {
            return false;
        }
    }
    return true;
}

// Reads a file a line at a time, whatever bytes its lines hold: a line's first bytes up to a
// cap, and its whole length, both without the LF that ends it and a CR before that.
class LineReader
{
public:
    LineReader(std::FILE* file, std::size_t cap) : m_file(file), m_cap(cap) {}

    bool Next(std::string& line, std::size_t& length)
    {
        line.clear();
        length = 0;
        bool any = false;
        char last = '\0';
        for (;;)
        {
            if (m_pos == m_end)
            {
                m_pos = 0;
                m_end = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
                if (m_end == 0)
                {
                    break;
                }
            }
            any = true;
            const char* start = m_buffer + m_pos;
            const void* lf = std::memchr(start, '\n', m_end - m_pos);
            const std::size_t n =
                lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start)
                              : m_end - m_pos;
            if (n > 0)
            {
                line.append(start, std::min(n, m_cap - std::min(m_cap, line.size())));
                length += n;
                last = start[n - 1];
            }
            m_pos += n;
            if (lf != nullptr)
            {
                ++m_pos;
                break;
            }
        }
        if (last == '\r')
        {
            --length;
            if (line.size() > length)
            {
                line.pop_back();
            }
        }
        return any;
    }

private:
    std::FILE* m_file;
    std::size_t m_cap;
    char m_buffer[65536];
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

void AppendEscaped(std::string& out, unsigned char byte)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (byte < 0x20 || byte >= 0x7E)
    {
        out.push_back('~');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
    }
    else
    {
        out.push_back(static_cast<char>(byte));
    }
}

} // namespace

namespace {
// Marks an entry block carved from an arena in its blockSize.
constexpr uint32_t kArenaBlock = 0x80000000u;
constexpr std::size_t kArenaBytes = 64 * 1024;
} // namespace

static_assert(CCfgHash::kBlockGranule % alignof(st_CfgEntry) == 0);
static_assert(CCfgHash::kLargestArenaBlock <= kArenaBytes);

CCfgHash::CCfgHash() = default;

CCfgHash::~CCfgHash()
{
    RmAll();
}

unsigned CCfgHash::Bucket(const char* id)
{
    uint32_t h = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(id); *p; ++p)
    {
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(*p));
    }
    return h % kBucketCount;
}

uint32_t CCfgHash::PairHash(const char* id, const char* key)
{
    uint32_t h = 2166136261u;
    for (const char* p = id; *p; ++p)
    {
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    h = (h ^ 0xFFu) * 16777619u;
    for (const char* p = key; *p; ++p)
    {
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    return h;
}

CCfgHash::IdPlace CCfgHash::IdPlaceOf(const char* id)
{
    // Bucket and the first half of PairHash in one pass over the ID, its length on the way.
    IdPlace place;
    uint32_t bucket = 0;
    uint32_t h = 2166136261u;
    const char* p = id;
    for (; *p; ++p)
    {
        bucket =
            bucket * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    place.idLength = static_cast<std::size_t>(p - id);
    place.bucket = bucket % kBucketCount;
    place.hash = (h ^ 0xFFu) * 16777619u;
    return place;
}

CCfgHash::PairPlace CCfgHash::PlaceOf(const IdPlace& idPlace, const char* key)
{
    PairPlace place;
    uint32_t h = idPlace.hash;
    const char* p = key;
    for (; *p; ++p)
    {
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    place.keyLength = static_cast<std::size_t>(p - key);
    place.idLength = idPlace.idLength;
    place.bucket = idPlace.bucket;
    place.hash = h;
    return place;
}

st_CfgEntry* CCfgHash::Find(const char* id, const char* key, uint32_t hash) const
{
    // A slot holds its entry's hash: an entry is read only when the hash matches.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const IndexSlot& slot = m_index[at];
        if (slot.entry == nullptr)
        {
            return nullptr;
        }
        if (slot.hash == hash && std::strcmp(slot.entry->id, id) == 0 &&
            std::strcmp(slot.entry->key, key) == 0)
        {
            return slot.entry;
        }
    }
}

void CCfgHash::LinkHead(st_CfgEntry* entry, unsigned bucket)
{
    entry->next = m_buckets[bucket];
    if (entry->next != nullptr)
    {
        entry->next->link = &entry->next;
    }
    entry->link = &m_buckets[bucket];
    m_buckets[bucket] = entry;
}

void CCfgHash::PlaceInIndex(std::vector<IndexSlot>& index, st_CfgEntry* entry)
{
    const std::size_t mask = index.size() - 1;
    std::size_t at = entry->pairHash & mask;
    while (index[at].entry != nullptr)
    {
        at = (at + 1) & mask;
    }
    index[at] = {entry->pairHash, entry};
}

void CCfgHash::IndexInsert(st_CfgEntry* entry)
{
    // At most half the slots are taken, so that a probe meets an empty slot soon.
    if ((m_count + 1) * 2 > m_index.size())
    {
        std::vector<IndexSlot> grown(m_index.size() * 2);
        for (const IndexSlot& slot : m_index)
        {
            if (slot.entry != nullptr)
            {
                PlaceInIndex(grown, slot.entry);
            }
        }
        m_index.swap(grown);
    }
    PlaceInIndex(m_index, entry);
    ++m_count;
}

void CCfgHash::Unlink(st_CfgEntry* entry)
{
    *entry->link = entry->next;
    if (entry->next != nullptr)
    {
        entry->next->link = entry->link;
    }
    const std::size_t mask = m_index.size() - 1;
    std::size_t hole = entry->pairHash & mask;
    while (m_index[hole].entry != entry)
    {
        hole = (hole + 1) & mask;
    }
    // Later slots of the run move back into the hole when their home slot allows it, so
    // that every entry stays reachable from its home slot without markers of removal.
    for (std::size_t at = (hole + 1) & mask; m_index[at].entry != nullptr; at = (at + 1) & mask)
    {
        const std::size_t home = m_index[at].hash & mask;
        // The entry stays when its home lies cyclically in (hole, at].
        const bool stays = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (!stays)
        {
            m_index[hole] = m_index[at];
            hole = at;
        }
    }
    m_index[hole] = {};
    --m_count;
}

void CCfgHash::Remove(st_CfgEntry* entry)
{
    Unlink(entry);
    FreeEntry(entry);
}

uint32_t CCfgHash::BlockBytes(const st_CfgEntry* entry)
{
    return entry->blockSize & ~kArenaBlock;
}

st_CfgEntry* CCfgHash::NewEntry(std::size_t bytes)
{
    bytes = (bytes + kBlockGranule - 1) / kBlockGranule * kBlockGranule;
    if (bytes > kLargestArenaBlock)
    {
        auto* entry = static_cast<st_CfgEntry*>(std::malloc(bytes));
        if (entry != nullptr)
            entry->blockSize = static_cast<uint32_t>(bytes);
        return entry;
    }
    st_CfgEntry*& freed = m_freeBlocks[bytes / kBlockGranule];
    if (freed != nullptr)
    {
        st_CfgEntry* entry = freed;
        freed = entry->next;
        return entry; // its blockSize is still bytes, marked as an arena block
    }
    if (bytes > m_arenaLeft)
    {
        auto* arena = new (std::nothrow) char[kArenaBytes];
        if (arena == nullptr)
            return nullptr;
        m_arenas.emplace_back(arena);
        m_arenaAt = arena;
        m_arenaLeft = kArenaBytes;
    }
    auto* entry = reinterpret_cast<st_CfgEntry*>(m_arenaAt);
    m_arenaAt += bytes;
    m_arenaLeft -= bytes;
    entry->blockSize = static_cast<uint32_t>(bytes) | kArenaBlock;
    return entry;
}

void CCfgHash::FreeEntry(st_CfgEntry* entry)
{
    if (entry == nullptr)
        return;
    if ((entry->blockSize & kArenaBlock) == 0)
    {
        std::free(entry);
        return;
    }
    // An arena block waits for the next entry of its size; the arenas go with the store.
    st_CfgEntry*& freed = m_freeBlocks[BlockBytes(entry) / kBlockGranule];
    entry->next = freed;
    freed = entry;
}

void CCfgHash::Set(const char* id, const char* key, const void* data, int length)
{
    if (id == nullptr)
    {
        return;
    }
    SetKeys(id, &key, &data, &length, 1);
}

void CCfgHash::SetKeys(const char* id, const char* const* keys, const void* const* data,
                       const int* lengths, int count)
{
    if (id == nullptr)
    {
        return;
    }
    const IdPlace idPlace = IdPlaceOf(id);
    // A large store's index slots are far apart in memory: the pairs' slots are asked for
    // together before the first is read, so that their loads overlap.
    constexpr int kAhead = 8;
    PairPlace places[kAhead];
    std::lock_guard<std::mutex> guard(m_lock);
    for (int from = 0; from < count; from += kAhead)
    {
        const int run = std::min(kAhead, count - from);
        const std::size_t mask = m_index.size() - 1;
        for (int i = 0; i < run; ++i)
        {
            const char* key = keys[from + i] != nullptr ? keys[from + i] : kEmpty;
            places[i] = PlaceOf(idPlace, key);
            __builtin_prefetch(&m_index[places[i].hash & mask]);
        }
        for (int i = 0; i < run; ++i)
        {
            const int n = from + i;
            const char* key = keys[n] != nullptr ? keys[n] : kEmpty;
            StoreLocked(places[i], id, key, data[n] != nullptr ? data[n] : kEmpty,
                        lengths != nullptr ? lengths[n] : 0);
        }
    }
}

void CCfgHash::StoreLocked(const PairPlace& place, const char* id, const char* key,
                           const void* data, int length)
{
    const uint32_t hash = place.hash;
    ++m_changes;

    st_CfgEntry* old = Find(id, key, hash);
    if (old != nullptr)
    {
        Unlink(old);
    }
    if (length < 1)
    {
        length = static_cast<int>(std::strlen(static_cast<const char*>(data)));
    }
    if (length == 0)
    {
        FreeEntry(old);
        return;
    }

    const std::size_t idLength = place.idLength;
    const std::size_t keyLength = place.keyLength;
    std::size_t needed = sizeof(st_CfgEntry) + idLength + keyLength + length + 4;
    st_CfgEntry* entry = nullptr;
    if (old != nullptr && BlockBytes(old) >= needed && BlockBytes(old) <= needed + kReuseSlack)
    {
        entry = old;
    }
    else
    {
        FreeEntry(old);
        entry = NewEntry(needed);
        if (entry == nullptr)
        {
            return;
        }
        char* text = reinterpret_cast<char*>(entry + 1);
        entry->pairHash = hash;
        entry->id = text;
        std::memcpy(entry->id, id, idLength + 1);
        entry->key = entry->id + idLength + 1;
        std::memcpy(entry->key, key, keyLength + 1);
        entry->value = entry->key + keyLength + 1;
    }
    std::memcpy(entry->value, data, length);
    entry->value[length] = '\0';
    entry->length = length;
    LinkHead(entry, place.bucket);
    IndexInsert(entry);
}

const char* CCfgHash::Get(const char* id, const char* key, int* length)
{
    if (length != nullptr)
    {
        *length = 0;
    }
    if (id == nullptr)
    {
        return kEmpty;
    }
    if (key == nullptr)
    {
        key = kEmpty;
    }
    uint32_t hash = PairHash(id, key);
    std::lock_guard<std::mutex> guard(m_lock);
    st_CfgEntry* entry = Find(id, key, hash);
    if (entry == nullptr)
    {
        return kEmpty;
    }
    if (length != nullptr)
    {
        *length = entry->length;
    }
    return entry->value;
}

const char* CCfgHash::GetKey(const char* id)
{
    if (id == nullptr)
    {
        return kEmpty;
    }
    unsigned bucket = Bucket(id);
    std::lock_guard<std::mutex> guard(m_lock);
    for (st_CfgEntry* entry = m_buckets[bucket]; entry != nullptr; entry = entry->next)
    {
        if (std::strcmp(entry->id, id) == 0)
        {
            return entry->value;
        }
    }
    return kEmpty;
}

const st_CfgEntry* CCfgHash::EnumFirst() const
{
    for (const st_CfgEntry* head : m_buckets)
    {
        if (head != nullptr)
        {
            return head;
        }
    }
    return nullptr;
}

const st_CfgEntry* CCfgHash::EnumNext(const st_CfgEntry* entry) const
{
    if (entry == nullptr)
    {
        return nullptr;
    }
    if (entry->next != nullptr)
    {
        return entry->next;
    }
    for (unsigned bucket = Bucket(entry->id) + 1; bucket < kBucketCount; ++bucket)
    {
        if (m_buckets[bucket] != nullptr)
        {
            return m_buckets[bucket];
        }
    }
    return nullptr;
}

int CCfgHash::RmByID(const char* id)
{
    return id != nullptr ? RmWhere(Bucket(id), id, kEmpty, true) : 0;
}

int CCfgHash::RmLike(const char* idPrefix, const char* keyPrefix)
{
    int removed = 0;
    for (unsigned bucket = 0; bucket < kBucketCount; ++bucket)
    {
        removed += RmWhere(bucket, idPrefix != nullptr ? idPrefix : kEmpty,
                           keyPrefix != nullptr ? keyPrefix : kEmpty, false);
    }
    return removed;
}

int CCfgHash::RmWhere(unsigned bucket, const char* id, const char* keyPrefix, bool exactId)
{
    std::size_t idLength = std::strlen(id);
    std::size_t keyLength = std::strlen(keyPrefix);
    int removed = 0;
    std::lock_guard<std::mutex> guard(m_lock);
    st_CfgEntry* entry = m_buckets[bucket];
    while (entry != nullptr)
    {
        st_CfgEntry* next = entry->next;
        bool idMatches =
            exactId ? std::strcmp(entry->id, id) == 0 : std::strncmp(entry->id, id, idLength) == 0;
        if (idMatches && std::strncmp(entry->key, keyPrefix, keyLength) == 0)
        {
            Remove(entry);
            ++removed;
        }
        entry = next;
    }
    return removed;
}

void CCfgHash::RmAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (st_CfgEntry*& head : m_buckets)
    {
        while (head != nullptr)
        {
            st_CfgEntry* entry = head;
            head = entry->next;
            FreeEntry(entry);
        }
    }
    std::fill(m_index.begin(), m_index.end(), IndexSlot{});
    m_count = 0;
    m_arenas.clear();
    m_arenaAt = nullptr;
    m_arenaLeft = 0;
    std::fill(std::begin(m_freeBlocks), std::end(m_freeBlocks), nullptr);
}

void CCfgHash::SetCfgFileName(const char* name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileName = name != nullptr ? name : "";
}

namespace {

// A long value while its segments are read, and what its end left: the lines after it that
// only the writer's segments can be, when it ended before its segment did.
struct LongValue
{
    std::string id;
    std::string key;
    std::vector<char> bytes;
    std::size_t wanted = 0;
    bool open = false;
    bool orphans = false;
};

} // namespace

int CCfgHash::ReadFile(const char* path)
{
    SetCfgFileName(path);
    if (path == nullptr)
    {
        return 0;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        return 0;
    }

    int damaged = 0;
    LongValue pending;
    auto store = [&] {
        pending.open = false;
        int length = static_cast<int>(pending.bytes.size());
        pending.bytes.push_back('\0');
        Set(pending.id.c_str(), pending.key.c_str(), pending.bytes.data(), length);
    };
    // Decodes one segment of the pending value and decides whether more follow: a segment
    // shorter than a full one ends the value, as does its last byte; a value that ends before
    // its segment does, or short of its length, is damaged but keeps what was read.
    auto feed = [&](const char* text, std::size_t textLength) {
        const char* stop = DecodeInto(text, pending.bytes, pending.wanted);
        if (pending.bytes.size() == pending.wanted)
        {
            store();
            if (!IsLineEnd(*stop))
            {
                ++damaged;
                pending.orphans = textLength >= kSegmentFull;
            }
        }
        else if (textLength < kSegmentFull)
        {
            store();
            ++damaged;
        }
    };

    LineReader lines(file, kEntryLineMax + 1);
    std::string line;
    std::vector<char> value; // one buffer for every short value of the file
    std::size_t length = 0;
    while (lines.Next(line, length))
    {
        const bool segment = length <= kSegmentMax && IsSegment(line);
        if (pending.open)
        {
            if (segment)
            {
                feed(line.c_str(), line.size());
                continue;
            }
            // Not a line the writer could have written here: the value ends short of its
            // length, and the line is read as what it is.
            store();
            ++damaged;
        }
        else if (pending.orphans)
        {
            // The rest of a value that ended before its segments did.
            if (segment)
            {
                pending.orphans = line.size() >= kSegmentFull;
                ++damaged;
                continue;
            }
            pending.orphans = false;
        }
        if (length > kEntryLineMax)
        {
            ++damaged; // longer than any entry the writer writes: skipped whole
            continue;
        }
        line.resize(std::strlen(line.c_str()));
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        const std::size_t firstColon = line.find(':');
        if (firstColon == std::string::npos)
        {
            continue;
        }
        line[firstColon] = '\0';
        const char* id = line.c_str();
        const char* key = kEmpty;
        char* text = line.data() + firstColon + 1;
        if (char* secondColon = std::strchr(text, ':'))
        {
            *secondColon = '\0';
            key = text;
            text = secondColon + 1;
        }

        if (text[0] == '~' && text[1] == ' ')
        {
            long announced = 0;
            const char* rest = nullptr;
            if (!ParseAnnouncedLength(text + 2, &announced, &rest))
            {
                ++damaged; // the rest of the file still loads
                continue;
            }
            pending.id = id;
            pending.key = key;
            pending.bytes.clear();
            pending.wanted = static_cast<std::size_t>(announced);
            pending.bytes.reserve(pending.wanted + 1);
            pending.open = true;
            pending.orphans = false;
            feed(rest, std::strlen(rest));
            continue;
        }
        value.clear();
        DecodeInto(text, value, static_cast<std::size_t>(-1));
        int valueLength = static_cast<int>(value.size());
        value.push_back('\0');
        Set(id, key, value.data(), valueLength);
    }
    if (pending.open)
    {
        // The file ended before the value did.
        store();
        ++damaged;
    }
    std::fclose(file);
    std::lock_guard<std::mutex> guard(m_lock);
    m_changes = 0;
    return damaged;
}

void CCfgHash::WriteAll(std::string& out) const
{
    for (const st_CfgEntry* head : m_buckets)
    {
        for (const st_CfgEntry* entry = head; entry != nullptr; entry = entry->next)
        {
            out.append(entry->id).push_back(':');
            out.append(entry->key).push_back(':');
            const auto* bytes = reinterpret_cast<const unsigned char*>(entry->value);
            if (entry->length <= kShortValueLimit)
            {
                for (int i = 0; i < entry->length; ++i)
                {
                    AppendEscaped(out, bytes[i]);
                }
                out.append("\r\n");
            }
            else
            {
                out.append("~ ").append(std::to_string(entry->length)).push_back(':');
                std::size_t segmentStart = out.size();
                for (int i = 0; i < entry->length; ++i)
                {
                    AppendEscaped(out, bytes[i]);
                    if (out.size() - segmentStart > kSegmentFlush)
                    {
                        out.append("\r\n");
                        segmentStart = out.size();
                    }
                }
                if (out.size() > segmentStart)
                {
                    out.append("\r\n");
                }
            }
        }
    }
}

int CCfgHash::SaveCfg(const char* path)
{
    // One save at a time, so the file ends as the last save found the store. The store itself
    // is locked only while its text is made: readers and writers of entries never wait for
    // the disk.
    std::lock_guard<std::mutex> saving(m_saveLock);
    std::string target;
    std::string text;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_changes == 0)
        {
            return 1;
        }
        target = path != nullptr ? std::string(path) : m_fileName;
        if (target.empty())
        {
            return 0;
        }
        WriteAll(text);
    }

    // Write a temporary file beside the target and rename it over the target, so that a
    // crash or a full disk leaves the old file or the new one, never half of one. What a
    // killed save of the target left goes first.
    platform::RemoveDeadSaveTemps(target);
    std::string temporary = platform::SaveTempPattern(target);
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        return 0;
    }
    struct stat existing;
    mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    bool written = platform::WriteAll(fd, text) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return 0;
    }
    if (path != nullptr)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fileName = target;
    }
    return 1;
}
