/*
 * Forwards each call on a handle to a reference-counted store that copies of the handle share. A
 * handle without a store answers with 0, null or an empty string, or does nothing. One
 * process-wide handle is made on first request and lives until shutdown. Whichever handle lets go
 * of a store last writes it to its file and frees it.
 */
#include "CCfgFile.h"

#include "CCfgHash.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

std::mutex g_globalLock;
std::atomic<CCfgFile*> g_global{nullptr};

// fetch_sub gives the count before the subtraction: of two handles, the first to go sees 2 and
// leaves, the second sees 1 and deletes. The save has to come first, since the store's destructor
// only frees entries. A null path means the file name the store already holds.
void Release(CCfgHash* hash)
{
    if (hash != nullptr && hash->m_handles.fetch_sub(1) == 1)
    {
        hash->SaveCfg(nullptr);
        delete hash;
    }
}

// Saves the process-wide store when the library is unloaded or the process ends, for
// programs that never call Tovalin_Shutdown.
struct ExitSave
{
    // Statics are destroyed in reverse order of declaration, so this runs before the lock and
    // pointer above go. After an explicit shutdown the pointer is null and nothing is deleted.
    ~ExitSave() { Tovalin_Shutdown(); }
} g_exitSave;

} // namespace

CCfgFile::CCfgFile() : m_hash(new (std::nothrow) CCfgHash) {}

CCfgFile::CCfgFile(const CCfgFile& other) : m_hash(other.m_hash)
{
    if (m_hash != nullptr)
    {
        m_hash->m_handles.fetch_add(1);
    }
}

CCfgFile& CCfgFile::operator=(const CCfgFile& other)
{
    // Handles already sharing a store, self-assignment included, need no change of count.
    if (m_hash != other.m_hash)
    {
        if (other.m_hash != nullptr)
        {
            other.m_hash->m_handles.fetch_add(1);
        }
        Release(m_hash);
        m_hash = other.m_hash;
    }
    return *this;
}

CCfgFile::~CCfgFile()
{
    Release(m_hash);
}

CCfgFile* CCfgFile::GetCfg()
{
    CCfgFile* cfg = g_global.load(std::memory_order_acquire);
    if (cfg != nullptr)
    {
        return cfg;
    }
    std::lock_guard<std::mutex> guard(g_globalLock);
    // Another thread may have made the handle while this one waited for the lock. The mutex
    // already orders this load, so relaxed is enough.
    cfg = g_global.load(std::memory_order_relaxed);
    if (cfg == nullptr)
    {
        cfg = new (std::nothrow) CCfgFile;
        // A handle without a store is not published, so the next call tries again.
        if (cfg != nullptr && cfg->m_hash == nullptr)
        {
            delete cfg;
            cfg = nullptr;
        }
        g_global.store(cfg, std::memory_order_release);
    }
    return cfg;
}

int CCfgFile::ReadFile(const char* path)
{
    return m_hash != nullptr ? m_hash->ReadFile(path) : 0;
}

int CCfgFile::SaveCfg(const char* path)
{
    return m_hash != nullptr ? m_hash->SaveCfg(path) : 0;
}

const char* CCfgFile::Get(const char* id, const char* key)
{
    return Get(id, key, nullptr);
}

const char* CCfgFile::Get(const char* id, const char* key, int* length)
{
    if (m_hash == nullptr)
    {
        if (length != nullptr)
        {
            *length = 0;
        }
        return "";
    }
    return m_hash->Get(id, key, length);
}

int CCfgFile::Set(const char* id, const char* key, const char* text)
{
    // Length 0 makes the store measure the text up to its zero byte; null or empty text removes
    // the pair.
    Set(id, key, static_cast<const void*>(text), 0);
    return 1;
}

void CCfgFile::Set(const char* id, const char* key, const void* data, int length)
{
    if (m_hash != nullptr)
    {
        m_hash->Set(id, key, data, length);
    }
}

void CCfgFile::SetKeys(const char* id, const char* const* keys, const char* const* texts,
                       const int* lengths, int count)
{
    if (m_hash != nullptr && count > 0 && keys != nullptr && texts != nullptr)
    {
        m_hash->SetKeys(id, keys, reinterpret_cast<const void* const*>(texts), lengths, count);
    }
}

const char* CCfgFile::GetKey(const char* id)
{
    return m_hash != nullptr ? m_hash->GetKey(id) : "";
}

// The entry itself serves as the position. At the end the result is null and the caller's outputs
// stay untouched.
static CfgPosition Give(const st_CfgEntry* entry, const char** id, const char** key,
                        const char** value)
{
    if (entry != nullptr)
    {
        if (id != nullptr)
        {
            *id = entry->id;
        }
        if (key != nullptr)
        {
            *key = entry->key;
        }
        if (value != nullptr)
        {
            *value = entry->value;
        }
    }
    return entry;
}

CfgPosition CCfgFile::EnumFirst(const char** id, const char** key, const char** value)
{
    return m_hash != nullptr ? Give(m_hash->EnumFirst(), id, key, value) : nullptr;
}

CfgPosition CCfgFile::EnumNext(CfgPosition position, const char** id, const char** key,
                               const char** value)
{
    if (m_hash == nullptr)
    {
        return nullptr;
    }
    return Give(m_hash->EnumNext(static_cast<const st_CfgEntry*>(position)), id, key, value);
}

int CCfgFile::RmByID(const char* id)
{
    return m_hash != nullptr ? m_hash->RmByID(id) : 0;
}

// A null or empty prefix matches everything, so two nulls remove every entry.
int CCfgFile::RmLike(const char* idPrefix, const char* keyPrefix)
{
    return m_hash != nullptr ? m_hash->RmLike(idPrefix, keyPrefix) : 0;
}

void CCfgFile::RmAll()
{
    if (m_hash != nullptr)
    {
        m_hash->RmAll();
    }
}

const char* CCfgFile::GetCfgFileName()
{
    return m_hash != nullptr ? m_hash->GetCfgFileName() : "";
}

void CCfgFile::SetCfgFileName(const char* name)
{
    if (m_hash != nullptr)
    {
        m_hash->SetCfgFileName(name);
    }
}

CCfgFile* Tovalin_GetCfg()
{
    return CCfgFile::GetCfg();
}

void Tovalin_Shutdown()
{
    CCfgFile* cfg = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_globalLock);
        // Detached under the lock but deleted outside it, so a final save doesn't hold up GetCfg.
        cfg = g_global.exchange(nullptr);
    }
    delete cfg;
}
