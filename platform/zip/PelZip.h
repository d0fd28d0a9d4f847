#pragma once
// Zip archives for configuration backups. Results of 0 mean success; archive handles are
// positive, -1 when the archive cannot be opened. Paths handed back through a char buffer
// need a buffer of at least kZipPathSize characters.
//
// Extraction is strict: an archive whose entries are anything but plain file names (no
// folders, no "." or "..", no absolute names, no links) is refused as a whole, and the
// files are unpacked into a scratch folder first, so a refused or broken archive leaves the
// target folder as it was.

#include <cstddef>

constexpr size_t kZipPathSize = 500;

// Error codes.
constexpr int ZIPERR_CANCELLED = 1; // the user cancelled the file picker
constexpr int ZIPERR_ARGUMENT = 2;  // a null or too long argument, or an unknown handle
constexpr int ZIPERR_OPEN = 3;      // the archive cannot be opened or read
constexpr int ZIPERR_FILE = 4;      // a file to add cannot be read
constexpr int ZIPERR_WRITE = 5;     // the archive cannot be written
constexpr int ZIPERR_UNSAFE = 6;    // an entry is not a plain file name
constexpr int ZIPERR_PASSWORD = 7;  // a wrong or missing password
constexpr int ZIPERR_EXTRACT = 8;   // an entry cannot be extracted or moved into place

// Asks (save picker) for the backup archive to write; defaults to a dated archive on the
// desktop. 0 with the path in path, ZIPERR_CANCELLED when cancelled.
int GetBkpFileName(char* path);
// Asks (open picker) for the archive to restore from.
int GetRestoreFileName(char* path);

// Starts a new archive at path (an existing file is replaced when the archive is closed).
int OpenZipFile(char* path);
// Adds the file under its base name, encrypted when password is neither null nor empty.
// A later file of the same base name replaces the earlier entry.
int AddFileToZip(int handle, char* file, char* password);
// Writes the archive and frees the handle (also on failure).
int CloseZipFile(int handle);

// Extracts every entry of the archive into folder (created when missing), replacing files
// of the same names. A null or empty password reads unencrypted archives only.
int UnzipToFolderWithPassword(const char* archive, const char* password, const char* folder);
