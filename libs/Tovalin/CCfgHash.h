#pragma once
// The store behind a CCfgFile handle: 1,000 buckets chosen by a hash of the ID alone, each a
// chain of entries with the most recently set first, and beside them an index by (ID, KEY)
// so that a look-up does not walk a whole section. Any thread; one lock per store.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One (ID, KEY) pair and its value, in one block: the header, then ID, KEY and VALUE, each
// followed by a zero byte, and one spare byte.
struct st_CfgEntry
{
    uint32_t blockSize;
    st_CfgEntry* next;
    // Our additions for constant-time look-up by (ID, KEY); the bucket chains above keep
    // the store's order (save order, GetKey, enumeration).
    st_CfgEntry** link; // the pointer that points at this entry in its bucket chain
    uint32_t pairHash;
    char* id;
    char* key;
    char* value;
    int32_t length;
};

class CCfgHash
{
public:
    static constexpr int kBucketCount = 1000;
    // A block is reused for a new value of the same pair when it is at most this much too big.
    static constexpr uint32_t kReuseSlack = 200;
    // Entry blocks are whole granules; larger ones than kLargestArenaBlock come from malloc.
    static constexpr std::size_t kBlockGranule = 16;
    static constexpr std::size_t kLargestArenaBlock = 8 * 1024;

    CCfgHash();
    virtual ~CCfgHash();
    CCfgHash(const CCfgHash&) = delete;
    CCfgHash& operator=(const CCfgHash&) = delete;

    int ReadFile(const char* path);
    int SaveCfg(const char* path);
    const char* Get(const char* id, const char* key, int* length);
    void Set(const char* id, const char* key, const void* data, int length);
    // Set of count keys of one ID, under one lock and with the ID hashed once.
    void SetKeys(const char* id, const char* const* keys, const void* const* data,
                 const int* lengths, int count);
    const char* GetKey(const char* id);
    const st_CfgEntry* EnumFirst() const;
    const st_CfgEntry* EnumNext(const st_CfgEntry* entry) const;
    int RmByID(const char* id);
    int RmLike(const char* idPrefix, const char* keyPrefix);
    void RmAll();
    const char* GetCfgFileName() const { return m_fileName.c_str(); }
    void SetCfgFileName(const char* name);

    // Handles sharing this store; the last one to go destroys it.
    std::atomic<int> m_handles{1};

private:
    static unsigned Bucket(const char* id);
    static uint32_t PairHash(const char* id, const char* key);
    // Bucket(id), PairHash's state after the ID and its separator, and the ID's length.
    struct IdPlace
    {
        unsigned bucket;
        uint32_t hash;
        std::size_t idLength;
    };
    // Bucket(id), PairHash(id, key) and both texts' lengths.
    struct PairPlace
    {
        unsigned bucket;
        uint32_t hash;
        std::size_t idLength;
        std::size_t keyLength;
    };
    static IdPlace IdPlaceOf(const char* id);
    static PairPlace PlaceOf(const IdPlace& idPlace, const char* key);
    // One pair's Set, m_lock held.
    void StoreLocked(const PairPlace& place, const char* id, const char* key, const void* data,
                     int length);
    st_CfgEntry* Find(const char* id, const char* key, uint32_t hash) const;
    void LinkHead(st_CfgEntry* entry, unsigned bucket);
    // The pair index: open addressing with linear probing, each slot holding its entry's
    // PairHash beside it; a power-of-two size, at most half full.
    struct IndexSlot
    {
        uint32_t hash = 0;
        st_CfgEntry* entry = nullptr;
    };
    static void PlaceInIndex(std::vector<IndexSlot>& index, st_CfgEntry* entry);
    void IndexInsert(st_CfgEntry* entry);
    // Unlinks the entry from its chain and the index and frees it.
    void Remove(st_CfgEntry* entry);
    void Unlink(st_CfgEntry* entry);
    // Removes the entries of one bucket whose ID equals (or, when !exactId, begins with) id
    // and whose KEY begins with keyPrefix.
    int RmWhere(unsigned bucket, const char* id, const char* keyPrefix, bool exactId);
    // Appends the whole store in file form to out.
    void WriteAll(std::string& out) const;
    // Entry blocks: carved from arenas freed with the store (a load or a batch of sets is
    // thousands of small blocks at once), a freed block kept for the next entry of its size;
    // a block too large for that is its own allocation.
    st_CfgEntry* NewEntry(std::size_t bytes);
    void FreeEntry(st_CfgEntry* entry);
    static uint32_t BlockBytes(const st_CfgEntry* entry);

    st_CfgEntry* m_buckets[kBucketCount] = {};
    std::vector<IndexSlot> m_index = std::vector<IndexSlot>(1024);
    std::size_t m_count = 0;
    std::mutex m_lock;
    std::mutex m_saveLock; // taken before m_lock, never after it
    int32_t m_changes = 0;
    std::string m_fileName;
    std::vector<std::unique_ptr<char[]>> m_arenas;
    char* m_arenaAt = nullptr;
    std::size_t m_arenaLeft = 0;
    // Freed arena blocks by size in granules, chained through their next.
    st_CfgEntry* m_freeBlocks[kLargestArenaBlock / kBlockGranule + 1] = {};
};
