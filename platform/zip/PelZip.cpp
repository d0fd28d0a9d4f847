/*
 * Writes and unpacks zip archives through a libzip that is loaded at run time. Writing goes
 * through integer handles: opening registers an archive in a mutex-guarded table, adding looks it
 * up, and closing removes it and writes the file. Unpacking uses no handle; it checks the entry
 * names and types, extracts into a scratch folder inside the target, then renames the files into
 * place and rolls back if a rename fails. The two pickers only choose a path and touch no archive.
 */
#include "PelZip.h"

#include "DynLibrary.h"
#include "Prompts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// libzip, opened the first time an archive is read or written rather than linked: it brings
// its crypto and compression libraries with it, and mapping and relocating them cost every
// start of the program although backups are rare.
struct ZipApi
{
    // The types come from zip.h through decltype, which does not evaluate its operand, so naming
    // the functions here creates no link dependency on libzip.
    decltype(&::zip_file_get_external_attributes) fileGetExternalAttributes = nullptr;
    decltype(&::zip_fopen_index) fopenIndex = nullptr;
    decltype(&::zip_error_code_zip) errorCodeZip = nullptr;
    decltype(&::zip_get_error) getError = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_file_get_error) fileGetError = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_source_buffer) sourceBuffer = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_file_add) fileAdd = nullptr;
    decltype(&::zip_encryption_method_supported) encryptionMethodSupported = nullptr;
    decltype(&::zip_file_set_encryption) fileSetEncryption = nullptr;
    decltype(&::zip_delete) remove = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) getNumEntries = nullptr;
    decltype(&::zip_get_name) getName = nullptr;
    decltype(&::zip_set_default_password) setDefaultPassword = nullptr;
};

// Returns false for a missing symbol, so the && chain in Zip() stops at the first one that cannot
// be found.
template <typename Function> bool Bind(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(platform::LibrarySymbol(library, name));
    return function != nullptr;
}

// The library's functions, or null when it or one of them is missing. Opened once; it stays
// open for the rest of the process.
const ZipApi* Zip()
{
    // A static local is initialized once even when several threads arrive together. A failed load
    // is remembered too: later calls get null without trying again.
    static const ZipApi* const loaded = []() -> const ZipApi* {
        static ZipApi api;
        std::string error;
        void* library = platform::OpenLibrary("libzip.so.4", error);
        if (library == nullptr)
            return nullptr;
        const bool bound =
            Bind(library, api.fileGetExternalAttributes, "zip_file_get_external_attributes") &&
            Bind(library, api.fopenIndex, "zip_fopen_index") &&
            Bind(library, api.errorCodeZip, "zip_error_code_zip") &&
            Bind(library, api.getError, "zip_get_error") && Bind(library, api.fread, "zip_fread") &&
            Bind(library, api.fileGetError, "zip_file_get_error") &&
            Bind(library, api.fclose, "zip_fclose") && Bind(library, api.open, "zip_open") &&
            Bind(library, api.sourceBuffer, "zip_source_buffer") &&
            Bind(library, api.sourceFree, "zip_source_free") &&
            Bind(library, api.fileAdd, "zip_file_add") &&
            Bind(library, api.encryptionMethodSupported, "zip_encryption_method_supported") &&
            Bind(library, api.fileSetEncryption, "zip_file_set_encryption") &&
            Bind(library, api.remove, "zip_delete") && Bind(library, api.close, "zip_close") &&
            Bind(library, api.discard, "zip_discard") &&
            Bind(library, api.getNumEntries, "zip_get_num_entries") &&
            Bind(library, api.getName, "zip_get_name") &&
            Bind(library, api.setDefaultPassword, "zip_set_default_password");
        // A partly filled table is never handed out, so callers need to check only the table
        // pointer, not the single functions.
        return bound ? &api : nullptr;
    }();
    return loaded;
}

// Guards both the handle table and the handle counter.
std::mutex g_mutex;
std::map<int, zip_t*> g_archives;
// Starts at 1 and only counts up, so handles are positive and a closed handle is not given to the
// next archive.
int g_nextHandle = 1;

// Looks up a handle, giving null for an unknown one. With remove set, the entry leaves the table
// under the same lock, so only one caller can obtain the archive for closing. The lock covers the
// table, not later work on the archive.
zip_t* TakeArchive(int handle, bool remove)
{
    std::lock_guard lock(g_mutex);
    auto it = g_archives.find(handle);
    if (it == g_archives.end())
        return nullptr;
    zip_t* archive = it->second;
    if (remove)
        g_archives.erase(it);
    return archive;
}

bool CopyPath(const std::string& from, char* to)
{
    // The size must stay below kZipPathSize to leave room for the terminator: 499 characters fit,
    // 500 do not.
    if (from.empty() || from.size() >= kZipPathSize)
        return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// Falls back to the home folder when it has no Desktop folder, and to an empty string when HOME is
// unset or empty.
std::string DesktopFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    std::error_code ec;
    std::string desktop = std::string(home) + "/Desktop";
    return fs::is_directory(desktop, ec) ? desktop : std::string(home);
}

int PickArchive(bool open, char* path)
{
    if (path == nullptr)
        return ZIPERR_ARGUMENT;
    platform::FileRequest request;
    request.open = open;
    request.flags =
        open ? (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY) : (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    request.title = open ? "Pelmora Restore" : "Pelmora Backup";
    request.filter = "Zip archives (*.zip)|*.zip|All files (*.*)|*.*||";
    request.defaultExt = "zip";
    request.initialFolder = DesktopFolder();
    if (!open)
    {
        // Eight date digits and the terminator take 9 of the 16 characters.
        char stamp[16];
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d", &local);
        request.initialFile = std::string("PelmoraBackup") + stamp + ".zip";
    }
    std::string chosen;
    // An accepted dialog with an empty path counts as cancelled too.
    if (!platform::ChooseFile(request, chosen) || chosen.empty())
        return ZIPERR_CANCELLED;
    return CopyPath(chosen, path) ? 0 : ZIPERR_ARGUMENT;
}

// A name that stays inside the folder it is extracted into: one path component.
bool IsPlainName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    std::string_view text(name);
    // "." and ".." contain no separator, so the character loop below would let them through. 255
    // is the usual length limit for one name on Linux file systems.
    if (text == "." || text == ".." || text.size() > 255)
        return false;
    for (char c : text)
    {
        // The backslash is refused although Linux allows it in a name. Without the cast, UTF-8
        // bytes from 0x80 up would be negative where char is signed and would be taken for control
        // characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

// True when the entry is recorded as a regular file (or carries no file type at all).
bool IsRegularEntry(const ZipApi& zip, zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Unreadable attributes count as not regular, so the caller refuses the archive.
    if (zip.fileGetExternalAttributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return (attributes & 0x10) == 0; // the DOS folder bit
    // Unix archivers keep the file mode in the upper 16 bits. A symbolic link with mode 0120777
    // has the type bits 0120000, which are neither 0 nor S_IFREG (0100000), so it is refused.
    unsigned mode = attributes >> 16;
    return (mode & S_IFMT) == 0 || (mode & S_IFMT) == S_IFREG;
}

// Unpacks one entry into a new file and returns 0 or a ZIPERR code. On failure a partial file may
// remain at target; the caller clears it with the scratch folder.
int ExtractEntry(const ZipApi& zip, zip_t* archive, zip_uint64_t index, const std::string& target)
{
    zip_file_t* file = zip.fopenIndex(archive, index, 0);
    if (file == nullptr)
    {
        // Password trouble is told apart from other failures so that the user can be asked again.
        int code = zip.errorCodeZip(zip.getError(archive));
        return (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) ? ZIPERR_PASSWORD
                                                                       : ZIPERR_EXTRACT;
    }
    int result = 0;
    // O_EXCL makes this fail when the name already exists, which is why the caller unlinks a
    // repeated name first. The process umask can narrow the 0644 mode.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        result = ZIPERR_EXTRACT;
    char buffer[16384];
    while (result == 0)
    {
        zip_int64_t got = zip.fread(file, buffer, sizeof buffer);
        if (got < 0)
        {
            int code = zip.errorCodeZip(zip.fileGetError(file));
            result = code == ZIP_ER_WRONGPASSWD ? ZIPERR_PASSWORD : ZIPERR_EXTRACT;
            break;
        }
        if (got == 0)
            break;
        // write may take fewer bytes than offered, so the loop goes on from done until the whole
        // block is out. A call interrupted by a signal is repeated.
        for (zip_int64_t done = 0; done < got;)
        {
            ssize_t wrote = ::write(fd, buffer + done, static_cast<size_t>(got - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
            {
                result = ZIPERR_EXTRACT;
                // Leaves only the inner loop; the nonzero result then ends the outer one.
                break;
            }
            done += wrote;
        }
    }
    // close can report a write error that earlier calls did not show. It counts only when nothing
    // failed before, so the first error is the one returned.
    if (fd >= 0 && ::close(fd) != 0 && result == 0)
        result = ZIPERR_EXTRACT;
    if (zip.fclose(file) != 0 && result == 0)
        result = ZIPERR_EXTRACT;
    return result;
}

// Moves the extracted files into the folder. Files they replace are set aside first and put
// back when a later move fails, so the folder ends either wholly restored or as it was.
int MoveIntoPlace(const std::vector<std::string>& names, const std::string& staged,
                  const std::string& aside, const std::string& folder)
{
    // One finished move, with what is needed to undo it.
    struct Moved
    {
        std::string name;
        bool hadOld;
    };
    std::vector<Moved> moved;
    bool failed = false;
    for (const std::string& name : names)
    {
        std::string target = folder + name;
        struct stat info
        {
        };
        // lstat looks at a symbolic link itself, so a link in the folder is set aside and replaced
        // while the file it points to stays untouched.
        bool hadOld = ::lstat(target.c_str(), &info) == 0;
        // A folder in the way of a file is not replaced; it ends the run and starts the rollback.
        if (hadOld && S_ISDIR(info.st_mode))
        {
            failed = true;
            break;
        }
        if (hadOld && std::rename(target.c_str(), (aside + name).c_str()) != 0)
        {
            failed = true;
            break;
        }
        if (std::rename((staged + name).c_str(), target.c_str()) != 0)
        {
            // This name is not in moved yet, so the rollback below would miss it and its old file
            // must go back here.
            if (hadOld)
                std::rename((aside + name).c_str(), target.c_str());
            failed = true;
            break;
        }
        moved.push_back({name, hadOld});
    }
    if (!failed)
        return 0;
    // Undoes the finished moves, latest first. Renaming the old file back also overwrites the new
    // one; where there was no old file, the new one is deleted.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    {
        std::string target = folder + it->name;
        if (it->hadOld)
            std::rename((aside + it->name).c_str(), target.c_str());
        else
            ::unlink(target.c_str());
    }
    return ZIPERR_EXTRACT;
}

} // namespace

int GetBkpFileName(char* path)
{
    return PickArchive(false, path);
}

int GetRestoreFileName(char* path)
{
    return PickArchive(true, path);
}

int OpenZipFile(char* path)
{
    const ZipApi* api = Zip();
    if (path == nullptr || *path == '\0' || api == nullptr)
        return -1;
    const ZipApi& zip = *api;
    int error = 0;
    // ZIP_TRUNCATE ignores the contents of an existing file. libzip does not write the archive
    // until it is closed, so a bad path may show up only in CloseZipFile.
    zip_t* archive = zip.open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return -1;
    std::lock_guard lock(g_mutex);
    int handle = g_nextHandle++;
    g_archives[handle] = archive;
    return handle;
}

int AddFileToZip(int handle, char* file, char* password)
{
    // The archive stays in the table, so the handle remains usable after a failed add.
    zip_t* archive = TakeArchive(handle, false);
    if (archive == nullptr || file == nullptr)
        return ZIPERR_ARGUMENT;
    // An archive is only ever opened through the library.
    const ZipApi& zip = *Zip();
    // "/home/me/Config.cfg" becomes "Config.cfg". A path ending in a slash gives an empty name,
    // which the next check refuses.
    std::string name(fs::path(file).filename().string());
    if (!IsPlainName(name.c_str()))
        return ZIPERR_ARGUMENT;

    // Read now, so the archive holds the file as it is at this call.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ZIPERR_FILE;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return ZIPERR_FILE;
    // The extra byte keeps the request above zero for an empty file, where malloc(0) could return
    // null and look like a failure.
    void* data = std::malloc(content.size() + 1);
    if (data == nullptr)
        return ZIPERR_FILE;
    std::memcpy(data, content.data(), content.size());
    // libzip reads the data only on closing, after content is gone, so it needs a copy of its own.
    // The final 1 lets libzip free that copy.
    zip_source_t* source = zip.sourceBuffer(archive, data, content.size(), 1);
    if (source == nullptr)
    {
        std::free(data);
        return ZIPERR_WRITE;
    }
    zip_int64_t index =
        zip.fileAdd(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        // A successful add passes the source to the archive; after a failure it is still ours.
        // Freeing it releases data as well, so data must not be freed again here.
        zip.sourceFree(source);
        return ZIPERR_WRITE;
    }
    if (password != nullptr && *password != '\0')
    {
        // Traditional PKWARE encryption is used only when the loaded libzip cannot write AES-256.
        zip_uint16_t method =
            zip.encryptionMethodSupported(ZIP_EM_AES_256, 1) ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
        if (zip.fileSetEncryption(archive, static_cast<zip_uint64_t>(index), method, password) != 0)
        {
            // Without this the entry would stay in the archive and be written unencrypted.
            zip.remove(archive, static_cast<zip_uint64_t>(index));
            return ZIPERR_WRITE;
        }
    }
    return 0;
}

int CloseZipFile(int handle)
{
    // The handle leaves the table before the write, so it is invalid afterwards whatever the
    // outcome.
    zip_t* archive = TakeArchive(handle, true);
    if (archive == nullptr)
        return ZIPERR_ARGUMENT;
    const ZipApi& zip = *Zip();
    if (zip.close(archive) != 0)
    {
        // After a failed zip_close the archive is still allocated, and discard frees it without
        // writing.
        zip.discard(archive);
        return ZIPERR_WRITE;
    }
    return 0;
}

int UnzipToFolderWithPassword(const char* archivePath, const char* password, const char* folder)
{
    if (archivePath == nullptr || folder == nullptr || *folder == '\0')
        return ZIPERR_ARGUMENT;
    const ZipApi* api = Zip();
    if (api == nullptr)
        return ZIPERR_OPEN;
    const ZipApi& zip = *api;
    int error = 0;
    zip_t* archive = zip.open(archivePath, ZIP_RDONLY, &error);
    if (archive == nullptr)
        return ZIPERR_OPEN;

    // Refuse the whole archive before anything is written.
    std::vector<std::string> names;
    zip_int64_t count = zip.getNumEntries(archive, 0);
    int result = count < 0 ? ZIPERR_OPEN : 0;
    // names gets one element per entry in index order, repeats included, so names[i] still belongs
    // to entry i in the extraction loop.
    for (zip_int64_t i = 0; result == 0 && i < count; ++i)
    {
        const char* name = zip.getName(archive, static_cast<zip_uint64_t>(i), 0);
        if (!IsPlainName(name) || !IsRegularEntry(zip, archive, static_cast<zip_uint64_t>(i)))
            result = ZIPERR_UNSAFE;
        else
            names.emplace_back(name);
    }
    if (result != 0)
    {
        zip.discard(archive);
        return result;
    }
    if (password != nullptr && *password != '\0')
        zip.setDefaultPassword(archive, password);

    std::string target(folder);
    if (target.back() != '/')
        target += '/';
    std::error_code ec;
    // The error is not checked here: if the folder cannot be created, mkdtemp below fails and
    // reports it.
    fs::create_directories(target, ec);
    // The scratch folder lies inside the target so that the later renames normally stay on one
    // file system; rename cannot cross to another. mkdtemp replaces the X characters in this
    // string with the real suffix.
    std::string scratch = target + ".restore-XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr)
    {
        zip.discard(archive);
        return ZIPERR_EXTRACT;
    }
    std::string staged = scratch + "/new/";
    std::string aside = scratch + "/old/";
    if (::mkdir(staged.c_str(), 0700) != 0 || ::mkdir(aside.c_str(), 0700) != 0)
        result = ZIPERR_EXTRACT;
    for (zip_int64_t i = 0; result == 0 && i < count; ++i)
    {
        std::string path = staged + names[static_cast<size_t>(i)];
        ::unlink(path.c_str()); // a repeated name: the later entry wins
        result = ExtractEntry(zip, archive, static_cast<zip_uint64_t>(i), path);
    }
    zip.discard(archive);
    if (result == 0)
    {
        // Each name may be moved once only. With a, b, a the second a would have no staged file
        // left, and its failed rename would roll everything back.
        std::vector<std::string> unique;
        for (const std::string& name : names)
        {
            if (std::find(unique.begin(), unique.end(), name) == unique.end())
                unique.push_back(name);
        }
        result = MoveIntoPlace(unique, staged, aside, target);
    }
    // Runs after success and failure alike, and removes the staged files together with the
    // replaced ones set aside.
    fs::remove_all(scratch, ec);
    return result;
}
