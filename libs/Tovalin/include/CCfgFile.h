#pragma once
/**
 * @file CCfgFile.h
 * @brief Tovalin: the configuration store shared by Pelmora and its tools.
 *
 * A store keeps (ID, KEY, VALUE) triples in memory, where an ID is a section name and a
 * VALUE is a byte string of any content. Stores are read from and saved to line-oriented
 * configuration files ("ID:KEY:VALUE" per line, CR LF line ends, special bytes escaped as
 * '~' and two hexadecimal digits, values over 100 bytes continued over several lines of at
 * most 53 characters).
 *
 * The process-wide store is reached through Tovalin_GetCfg(). It is saved to the file it
 * remembers when the program calls Tovalin_Shutdown() at exit, or, if the program never
 * does, when the library is unloaded at process end. Either way the save happens once,
 * and only when something was set since the last file was read.
 *
 * All member functions may be called from any thread, except enumeration: a caller that
 * walks the store with EnumFirst/EnumNext must keep it unchanged until it has finished.
 */

#define TOVALIN_API __attribute__((visibility("default")))

class CCfgHash;

/// Position of an entry during enumeration; null at the end.
using CfgPosition = const void*;

/**
 * @brief Handle of one configuration store.
 *
 * A default-constructed handle owns a new, empty, private store. Copies share the store
 * they were copied from; the store is destroyed (and saved) with the last handle.
 */
class TOVALIN_API CCfgFile
{
public:
    CCfgFile();
    CCfgFile(const CCfgFile& other);
    CCfgFile& operator=(const CCfgFile& other);
    /// Saves as SaveCfg(nullptr) does (when anything changed), then frees the store.
    virtual ~CCfgFile();

    /// The process-wide store, created on first use (thread-safe); null if it cannot be made.
    static CCfgFile* GetCfg();

    /// Merges the file into the store, its entries replacing equal (ID, KEY) pairs.
    /// Returns the number of damaged lines: lines longer than any entry, which are skipped
    /// whole, long values whose length or segments are not as written (each keeps the bytes
    /// read, and a line that cannot be one of its segments is read as an entry), and segments
    /// left over by such a value, which are skipped. 0 for a whole file, and when the file
    /// cannot be opened. Remembers the path even when the file cannot be opened.
    int ReadFile(const char* path);

    /// Writes the whole store to path, or to the remembered file when path is null.
    /// Returns 1 on success or when nothing was set since the last ReadFile, 0 on failure.
    /// The file is replaced atomically: a failed save leaves the old file as it was. The store
    /// is held only while the file's text is made, so other threads may read and set entries
    /// while it is written; saves of one store run one after the other.
    int SaveCfg(const char* path);

    /// The value as text, "" when absent (never null). Valid until the entry changes.
    const char* Get(const char* id, const char* key);
    /// As Get(id, key); also the value's length in bytes through length when not null.
    const char* Get(const char* id, const char* key, int* length);

    /// Stores text (its strlen); an empty text removes the entry. Returns 1.
    int Set(const char* id, const char* key, const char* text);
    /// Stores length bytes of data; a length below 1 means strlen(data).
    void Set(const char* id, const char* key, const void* data, int length);
    /// Stores count texts under keys of one ID: the same entries, in the same order, as
    /// Set(id, keys[i], texts[i], lengths[i]) for each i in turn (lengths may be null: each
    /// text's strlen). Takes the store once for all of them: a section of a record saved at
    /// once.
    void SetKeys(const char* id, const char* const* keys, const char* const* texts,
                 const int* lengths, int count);

    /// The value of the most recently set key of the ID, or "".
    const char* GetKey(const char* id);

    /// The first entry's texts; returns its position, null when the store is empty.
    CfgPosition EnumFirst(const char** id, const char** key, const char** value);
    /// The entry after position; returns its position, null at the end.
    CfgPosition EnumNext(CfgPosition position, const char** id, const char** key,
                         const char** value);

    /// Removes every entry of the ID; returns how many.
    int RmByID(const char* id);
    /// Removes every entry whose ID and KEY start with the given prefixes ("" matches all).
    int RmLike(const char* idPrefix, const char* keyPrefix);
    /// Removes every entry.
    void RmAll();

    /// The remembered file name.
    const char* GetCfgFileName();
    /// Sets the remembered file name.
    void SetCfgFileName(const char* name);

private:
    CCfgHash* m_hash;
};

extern "C" {
/// The process-wide store; same as CCfgFile::GetCfg().
TOVALIN_API CCfgFile* Tovalin_GetCfg();
/// Saves the process-wide store (when anything changed) and frees it. Called once at exit.
TOVALIN_API void Tovalin_Shutdown();
}
