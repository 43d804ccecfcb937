/*
 * Builds and reads the recovery file: a 16-byte signature, the change time as an 8-byte
 * little-endian integer, the path's byte length as a 4-byte one, the path, then the encoded
 * document. RecoverySnapshot owns its own copy of the store and holders, so encoding and writing
 * need not touch the document, and Retake refills that copy. ReadRecoveryFile checks size,
 * signature and path length before splitting the header from the document.
 */
#include "core/document/recovery_file.h"

#include <cstring>

#include "core/document/vadodediz_list.h"
#include "core/util/input_file.h"

namespace kestrel {
namespace {

constexpr std::string_view kSignature = "KestrelRecovery1";
// Signature, time (8 bytes), path size (4 bytes).
constexpr std::size_t kFixedHeaderSize = 16 + 8 + 4;
// A header that gives a larger path size is rejected on reading.
constexpr std::size_t kMaxPathBytes = 64 * 1024;

// Writes the bytes lowest first, shifting the unsigned form so that negative values work too; e.g.
// 258 as uint32 gives 02 01 00 00.
template <typename T>
void PutLittleEndian(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
}

// bytes must hold at least sizeof(T) bytes; ReadRecoveryFile checks the fixed header size before
// calling this.
template <typename T>
T TakeLittleEndian(std::string_view bytes) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<U>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<T>(bits);
}

std::string EncodeHeader(const RecoveryHeader& header) {
    const std::string path = header.documentPath.string();
    std::string out(kSignature);
    PutLittleEndian<std::int64_t>(out, header.changedAt);
    PutLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(path.size()));
    out += path;
    return out;
}

}  // namespace

std::filesystem::path RecoveryFilePath(const std::filesystem::path& dataDir) {
    return dataDir / kRecoveryFileName;
}

struct RecoverySnapshot::Copy {
    VadodedizDataSource store;
    DocumentSettings settings;
    InsertBoxList insertBoxes;
    UserSite site;
};

RecoverySnapshot::RecoverySnapshot(VadodedizList& document, std::int64_t changedAt)
    : m_header{document.Path(), changedAt},
      m_copy(std::make_unique<Copy>(
          Copy{document.Store(), document.Settings(), document.InsertBoxes(), document.Site()})) {
    // The copy tells nobody of anything and waits for no window.
    m_copy->store.SetChangeObserver(nullptr);
    m_copy->store.SetEventPump({});
}

RecoverySnapshot::~RecoverySnapshot() = default;

// Assigns into the existing Copy so its memory is reused, and clears the observer and pump after
// the store copy, as the constructor does.
void RecoverySnapshot::Retake(VadodedizList& document, std::int64_t changedAt) {
    m_header = {document.Path(), changedAt};
    m_copy->store = document.Store();
    m_copy->store.SetChangeObserver(nullptr);
    m_copy->store.SetEventPump({});
    m_copy->settings = document.Settings();
    m_copy->insertBoxes = document.InsertBoxes();
    m_copy->site = document.Site();
}

bool RecoverySnapshot::Encode(const DocumentChunkSink& sink) const {
    if (!sink(EncodeHeader(m_header))) return false;
    return EncodeVadodedizDocument(
        {m_copy->store, m_copy->settings, m_copy->insertBoxes, m_copy->site}, sink);
}

std::string RecoverySnapshot::Encode() const {
    std::string out;
    Encode([&out](std::string_view chunk) {
        out.append(chunk);
        return true;
    });
    return out;
}

AtomicWriteResult WriteRecoveryFile(const std::filesystem::path& path,
                                    const RecoverySnapshot& snapshot) {
    return WriteFileAtomically(path,
                               [&snapshot](const std::function<bool(std::string_view)>& write) {
                                   return snapshot.Encode(write);
                               });
}

std::optional<RecoveryHeader> ReadRecoveryFile(const std::filesystem::path& path,
                                               std::string* document) {
    std::string bytes;
    // The limit is the largest document plus the largest header, so a bigger file fails here.
    if (!ReadInputFile(path, kMaxDocumentFileSize + kFixedHeaderSize + kMaxPathBytes, bytes))
        return std::nullopt;
    const std::string_view view(bytes);
    if (view.size() < kFixedHeaderSize || view.substr(0, kSignature.size()) != kSignature)
        return std::nullopt;
    RecoveryHeader header;
    // The time starts at offset 16, right after the signature, and the path size at offset 24.
    header.changedAt = TakeLittleEndian<std::int64_t>(view.substr(16));
    const auto pathSize = TakeLittleEndian<std::uint32_t>(view.substr(24));
    // The subtraction cannot wrap because the size was checked above; e.g. a 40-byte file with
    // path size 20 leaves 12 bytes and is rejected.
    if (pathSize > kMaxPathBytes || view.size() - kFixedHeaderSize < pathSize) return std::nullopt;
    header.documentPath = std::string(view.substr(kFixedHeaderSize, pathSize));
    // Everything after the path is the document's bytes.
    if (document) *document = bytes.substr(kFixedHeaderSize + pathSize);
    return header;
}

}  // namespace kestrel
