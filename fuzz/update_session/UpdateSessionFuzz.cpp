// Plays the update server: the input is every byte the server sends (logon reply, script,
// chunk counts and chunks), read by a whole update run through a transport without a socket.
// The run works in a temporary program folder holding "pelmora" with a version block; nothing
// may appear there but the update folder.
#include "CUpdateSession.h"
#include "FileVersion.h"
#include "TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

class MemoryTransport : public quintrel::UpdateTransport
{
public:
    MemoryTransport(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Open(const std::string&, std::string&) override { return true; }
    bool Connect(uint16_t) override { return true; }
    quintrel::TransportStatus Send(const void*, size_t) override
    {
        return quintrel::TransportStatus::Ok;
    }
    quintrel::TransportStatus Receive(void* out, size_t size) override
    {
        if (size > m_size - m_at)
            return quintrel::TransportStatus::Failed;
        std::memcpy(out, m_data + m_at, size);
        m_at += size;
        return quintrel::TransportStatus::Ok;
    }
    void Close() override {}
    void Interrupt() override {}

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

class SilentFrontEnd : public quintrel::UpdateFrontEnd
{
public:
    void SetStatusText(const std::string&) override {}
    void SetVersionText(const std::string&) override {}
    void Progress(int, int) override {}
    void MessageBox(const std::string&, const std::string&) override {}
    void ThreadExit(int) override {}
};

class NoInstaller : public quintrel::UpdateInstaller
{
public:
    int UpdateFiles(CUpdateSession&) override { return 1; }
    int ExecuteRunCommLine(CUpdateSession&) override { return 1; }
};

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The smallest 64-bit ELF image with version 1.0.0.1: header, one note segment, the note.
std::string VersionedImage()
{
    std::string image("\x7f"
                      "ELF\x02\x01\x01",
                      7);
    image.resize(16, '\0');
    const uint16_t header[] = {2, 0x3E};
    image.append(reinterpret_cast<const char*>(header), sizeof header);
    PutU32(image, 1);
    image.append(8, '\0');                 // entry
    image.append("\x40\0\0\0\0\0\0\0", 8); // program headers at 64
    image.append(8, '\0');                 // no section headers
    PutU32(image, 0);                      // flags
    image.append("\x40\0\x38\0\x01\0", 6); // header size, entry size, one entry
    image.append(6, '\0');
    PutU32(image, 4); // PT_NOTE
    PutU32(image, 4);
    image.append("\x78\0\0\0\0\0\0\0", 8); // at 120
    image.append(16, '\0');
    image.append("\x20\0\0\0\0\0\0\0", 8); // 32 bytes in the file
    image.append("\x20\0\0\0\0\0\0\0", 8);
    image.append("\x04\0\0\0\0\0\0\0", 8);
    PutU32(image, 8);
    PutU32(image, 12);
    PutU32(image, 1);
    image.append("Pelmora\0", 8);
    PutU32(image, quintrel::kVersionSignature);
    PutU32(image, 0x00010000);
    PutU32(image, 0x00000001);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::TempFolder program;
    static bool ready = [] {
        platform::WriteWholeFile(program / "pelmora", VersionedImage());
        return true;
    }();
    (void)ready;
    std::error_code ignored;
    std::filesystem::remove_all(program / quintrel::kUpdateFolderName, ignored);

    auto session =
        std::make_unique<CUpdateSession>("user", "password", "", "127.0.0.1", 8989, 0,
                                         std::make_shared<SilentFrontEnd>(), program.Path());
    session->SetTransport(std::make_unique<MemoryTransport>(data, size));
    session->SetInstaller(std::make_shared<NoInstaller>());
    if (!session->ScanVersions() || session->Versions().size() != 1)
        std::abort();
    UpdateThreadProc(std::move(session));

    for (const auto& entry : std::filesystem::directory_iterator(program.Path()))
    {
        std::string name = entry.path().filename().string();
        if (name != "pelmora" && name != quintrel::kUpdateFolderName)
            std::abort();
    }
    return 0;
}
