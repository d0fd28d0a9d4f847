#pragma once
// Version blocks of program files. A deliverable carries its version as an ELF note (owner
// "Pelmora", type 1, descriptor: the signature 0xFEEF04BD, then the file version's most and
// least significant 32 bits) in a loaded note segment. The reader checks every offset and size
// against the file, so any file can be handed to it. Plain functions, any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quintrel {

constexpr uint32_t kVersionSignature = 0xFEEF04BD;

// The fixed version information and the first translation entry of a version block. ELF
// notes carry no translation, so the code page is always the default one.
struct FileVersion
{
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint16_t language = 0;
    uint16_t codePage = 1252;
};

// Reads size bytes at offset into out; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* out, size_t size)>;

// Finds the version note in an ELF image of fileSize bytes. On success fills version and,
// when descriptorOffset is given, the file offset of the descriptor (the signature).
bool FindVersionNote(const ReadAt& read, uint64_t fileSize, FileVersion& version,
                     uint64_t* descriptorOffset = nullptr);

// "a.b.c.d": the high and low 16 bits of the most, then of the least significant word.
std::string VersionText(uint32_t ms, uint32_t ls);

} // namespace quintrel

// 1 when the file at path has a version block, its record in version; else 0.
int GetFileVersion(quintrel::FileVersion& version, const std::string& path);
