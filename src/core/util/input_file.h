#pragma once
// Reading a file the user named (a list document, a CSV file, a link page,
// the basic-settings file): only a regular file is read, and never more
// bytes than its format can hold. A folder, a device, a FIFO or a socket is
// refused without being read (a FIFO is opened without waiting for a
// writer), a file larger than the cap is refused before anything is
// allocated (or, where the format allows, only its first bytes are read),
// and a failed allocation is a result, never an abort.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrel {

enum class InputFileStatus : int {
    kOk = 0,
    kCannotOpen = 1,  // missing, no permission, ...: Reason holds the errno text
    kNotRegular = 2,  // a folder, a device, a FIFO or a socket
    kTooLarge = 3,    // larger than the cap (OverCap::kRefuse)
    kNoMemory = 4,    // the bytes could not be allocated
    kReadFailed = 5,  // read() failed
};

// What to do with a file larger than the cap.
enum class OverCap {
    kRefuse,  // a larger file is not read at all
    kCut,     // the first cap bytes are read (a page that the check cuts too)
};

struct InputFileResult {
    InputFileStatus Status = InputFileStatus::kOk;
    // For a message: "Is a directory", "Not a regular file (a FIFO)",
    // "File too large (the limit is 1048576 bytes)", errno texts.
    std::string Reason;
    // OverCap::kCut only: the file held more than the bytes read.
    bool Cut = false;

    bool Ok() const { return Status == InputFileStatus::kOk; }
    explicit operator bool() const { return Ok(); }
};

// An input file opened for reading: a regular file at most cap bytes long
// (at open time), else a closed file with the reason in Result().
class InputFile final {
public:
    InputFile(const std::filesystem::path& path, std::uintmax_t cap,
              OverCap overCap = OverCap::kRefuse);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const InputFileResult& Result() const { return m_result; }
    bool Ok() const { return m_result.Ok(); }
    // The bytes to read: the file's size at open time, at most the cap.
    std::size_t Size() const { return m_size; }

    // Reads up to n bytes into data (at most cap bytes in all); returns how
    // many were read, 0 at the end or on failure (then Result() says why).
    std::size_t Read(char* data, std::size_t n);
    // Reads up to n bytes from offset on (never past the cap), independent
    // of Read's position; 0 at the end or on failure (Result() says why).
    std::size_t ReadAt(std::uint64_t offset, char* data, std::size_t n);
    // Reads what is left, up to the cap, into bytes (replacing them). With
    // OverCap::kRefuse a file that grew past the cap meanwhile is refused.
    bool ReadAll(std::string& bytes);

private:
    void Fail(InputFileStatus status, std::string reason);

    int m_fd = -1;
    std::uintmax_t m_cap = 0;
    OverCap m_overCap = OverCap::kRefuse;
    std::size_t m_size = 0;
    std::uintmax_t m_read = 0;
    InputFileResult m_result;
};

// The whole file (at most cap bytes, see OverCap) in bytes; on failure bytes
// is empty and the result says why.
InputFileResult ReadInputFile(const std::filesystem::path& path, std::uintmax_t cap,
                              std::string& bytes, OverCap overCap = OverCap::kRefuse);

// "Not a regular file (a FIFO)" and the like for a file that is not a
// regular file, "Is a directory" for a folder; empty for a regular file or
// one that cannot be looked at. Follows symbolic links.
std::string NotRegularFileReason(const std::filesystem::path& path);

}  // namespace kestrel
