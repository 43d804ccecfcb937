/*
 * Records one undo step and applies it. A field write keeps only its differing old values, packed
 * into m_fields and located by each operation's at and mask. Additions and deletions are kept as
 * RecordBlocks that operations refer to by position. ApplyOperation swaps the kept values with the
 * store's present ones and flips kRemove and kInsert, so after Apply the step holds what it needs
 * to go the other way.
 */
#include "core/document/undo_step.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrel {
namespace {

// Mask bits from kNumberBit upward hold numbers, so number k uses bit kNumberBit + k.
constexpr int kNumberBit = VadodedizDataSet::kTextCount;  // first number bit

// Maps a number index to its field: 0 to 5 are the named fields, and higher indices go into
// InsertBox; e.g. k = 7 reads InsertBox[1].
std::int32_t NumberAt(const VadodedizNumbers& n, int k) {
    switch (k) {
        case 0:
            return n.LinkKind;
        case 1:
            return n.LinkState;
        case 2:
            return n.TopSub;
        case 3:
            return n.CheckEnable;
        case 4:
            return n.ThankMail;
        case 5:
            return n.WhichHail;
        default:
            return n.InsertBox[static_cast<std::size_t>(k - 6)];
    }
}

void SetNumberAt(VadodedizNumbers& n, int k, std::int32_t value) {
    switch (k) {
        case 0:
            n.LinkKind = value;
            break;
        case 1:
            n.LinkState = value;
            break;
        case 2:
            n.TopSub = value;
            break;
        case 3:
            n.CheckEnable = value;
            break;
        case 4:
            // ThankMail is 8 bits wide, so a value outside 0 to 255 wraps here.
            n.ThankMail = static_cast<std::uint8_t>(value);
            break;
        case 5:
            n.WhichHail = value;
            break;
        default:
            n.InsertBox[static_cast<std::size_t>(k - 6)] = value;
            break;
    }
}

// Writes a 2-byte little-endian length and then the bytes; e.g. a 300-byte text starts with 2C 01.
// A text longer than 65535 bytes is kept only up to that length.
void PutText(std::string& out, std::string_view text) {
    const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xffff));
    out.push_back(static_cast<char>(size & 0xff));
    out.push_back(static_cast<char>(size >> 8));
    out.append(text.substr(0, size));
}

// Reads a text that PutText wrote at pos and moves pos past it; the view points into in, so in
// must not change while the view is used.
std::string_view TakeText(const std::string& in, std::size_t& pos) {
    const std::size_t size =
        static_cast<unsigned char>(in[pos]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(in[pos + 1])) << 8);
    const std::string_view text(in.data() + pos + 2, size);
    pos += 2 + size;
    return text;
}

// Numbers are copied in the machine's own byte order; only TakeNumber reads them back, in the same
// process.
void PutNumber(std::string& out, std::int32_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

std::int32_t TakeNumber(const std::string& in, std::size_t& pos) {
    std::int32_t value = 0;
    std::memcpy(&value, in.data() + pos, sizeof value);
    pos += sizeof value;
    return value;
}

template <typename T>
std::size_t HolderBytes(const std::optional<T>& holder) {
    return holder ? sizeof(T) : 0;
}

// Adds each signature line's characters to the object size, giving the estimate that Trim weighs.
std::size_t SettingsBytes(const std::optional<DocumentSettings>& s) {
    if (!s) return 0;
    std::size_t bytes = sizeof(DocumentSettings);
    for (const std::string& line : s->SignatureLines) bytes += sizeof(std::string) + line.size();
    return bytes;
}

std::size_t InsertBoxBytes(const std::optional<InsertBoxList>& boxes) {
    if (!boxes) return 0;
    std::size_t bytes = sizeof(InsertBoxList);
    for (const InsertBox& box : boxes->Rows())
        bytes += sizeof(InsertBox) + box.Name.size() + box.Url.size();
    return bytes;
}

}  // namespace

void RecordImage::Read(const VadodedizDataSource& store, std::int32_t index) {
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        texts[slot].assign(store.TextAt(slot, index));
    numbers = store.NumbersAt(index);
}

bool UndoStep::Empty() const {
    return m_operations.empty() && !m_settings && !m_insertBoxes && !m_site;
}

void UndoStep::RecordAdded(std::int32_t index) {
    // Records appended one after another are taken back together.
    if (!m_operations.empty() && m_operations.back().kind == Operation::kRemove) {
        RecordBlock& block = m_blocks[m_operations.back().at];
        if (!block.indices.empty() && block.indices.back() == index - 1) {
            block.indices.push_back(index);
            return;
        }
    }
    RecordBlock block;
    block.indices.push_back(index);
    m_blocks.push_back(std::move(block));
    m_operations.push_back(
        {Operation::kRemove, 0, 0, static_cast<std::uint32_t>(m_blocks.size() - 1)});
}

void UndoStep::RecordWritten(const VadodedizDataSource& store, std::int32_t index,
                             const RecordImage& old) {
    // A record added by the operation just before goes as a whole when the
    // step is taken back, and comes back as it is then: its fields need not be kept.
    if (!m_operations.empty() && m_operations.back().kind == Operation::kRemove) {
        const std::vector<std::int32_t>& added = m_blocks[m_operations.back().at].indices;
        if (std::binary_search(added.begin(), added.end(), index)) return;
    }
    // at is the offset where this operation's values start in m_fields.
    Operation op{Operation::kFields, index, 0, static_cast<std::uint32_t>(m_fields.size())};
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
        if (store.TextAt(slot, index) == old.texts[slot]) continue;
        op.mask |= 1u << slot;
        PutText(m_fields, old.texts[slot]);
    }
    const VadodedizNumbers& now = store.NumbersAt(index);
    for (int k = 0; k < VadodedizDataSet::kNumberCount; ++k) {
        const std::int32_t before = NumberAt(old.numbers, k);
        if (NumberAt(now, k) == before) continue;
        op.mask |= 1u << (kNumberBit + k);
        PutNumber(m_fields, before);
    }
    // A write that changed nothing adds no operation, and since no bit was set, it added nothing
    // to m_fields either.
    if (op.mask != 0) m_operations.push_back(op);
}

void UndoStep::RecordsDeleting(const VadodedizDataSource& store,
                               std::span<const std::int32_t> indices) {
    RecordBlock block;
    block.indices.assign(indices.begin(), indices.end());
    // The records are copied while they are still in the store, before they are removed.
    store.CopyRecords(block);
    m_blocks.push_back(std::move(block));
    m_operations.push_back(
        {Operation::kInsert, 0, 0, static_cast<std::uint32_t>(m_blocks.size() - 1)});
}

void UndoStep::KeepChangedSettings(const DocumentSettings& settings, const InsertBoxList& boxes,
                                   const UserSite& site, const VadodedizDocumentParts& parts) {
    // A holder is kept, as its value from before, only when the command changed it.
    if (!(settings == parts.Settings)) m_settings = settings;
    if (!(boxes == parts.InsertBoxes)) m_insertBoxes = boxes;
    if (!(site == parts.Site)) m_site = site;
}

void UndoStep::ApplyOperation(Operation& op, VadodedizDataSource& store, std::string& fields) {
    switch (op.kind) {
        case Operation::kFields: {
            // Reads the kept values from the old buffer at op.at and writes the present ones to
            // the new buffer, pointing op.at at them, so the operation can be applied back.
            std::size_t pos = op.at;
            op.at = static_cast<std::uint32_t>(fields.size());
            for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
                if (!(op.mask & (1u << slot))) continue;
                const std::string_view kept = TakeText(m_fields, pos);
                PutText(fields, store.TextAt(slot, op.index));
                store.SetText(slot, op.index, kept);
            }
            // Numbers are changed in a copy and written back with one SetNumbers call.
            VadodedizNumbers numbers = store.NumbersAt(op.index);
            for (int k = 0; k < VadodedizDataSet::kNumberCount; ++k) {
                if (!(op.mask & (1u << (kNumberBit + k)))) continue;
                const std::int32_t kept = TakeNumber(m_fields, pos);
                PutNumber(fields, NumberAt(numbers, k));
                SetNumberAt(numbers, k, kept);
            }
            store.SetNumbers(op.index, numbers);
            break;
        }
        case Operation::kRemove:
            store.TakeRecords(m_blocks[op.at]);
            // The removed records are now held in the block, so the operation turns into putting
            // them back.
            op.kind = Operation::kInsert;
            break;
        case Operation::kInsert:
            // The kind flips only when PutRecords reports success; otherwise the operation stays
            // kInsert.
            if (store.PutRecords(m_blocks[op.at])) op.kind = Operation::kRemove;
            break;
    }
}

void UndoStep::Apply(const VadodedizDocumentParts& parts, bool undo) {
    std::string fields;
    fields.reserve(m_fields.size());
    if (undo) {
        // Undo runs the operations newest first, so each one sees the store as it left it.
        for (auto op = m_operations.rbegin(); op != m_operations.rend(); ++op)
            ApplyOperation(*op, parts.Store, fields);
    } else {
        for (Operation& op : m_operations) ApplyOperation(op, parts.Store, fields);
    }
    // The new buffer replaces the old one; each kFields operation's at now points into it.
    m_fields = std::move(fields);
    // Swapping leaves the holder's other value in the step, ready for the opposite Apply.
    if (m_settings) std::swap(*m_settings, parts.Settings);
    if (m_insertBoxes) std::swap(*m_insertBoxes, parts.InsertBoxes);
    if (m_site) std::swap(*m_site, parts.Site);
}

std::size_t UndoStep::Bytes() const {
    // Capacities count the reserved memory, not only the part in use.
    std::size_t bytes = sizeof(UndoStep) + m_operations.capacity() * sizeof(Operation) +
                        m_fields.capacity() + SettingsBytes(m_settings) +
                        InsertBoxBytes(m_insertBoxes) + HolderBytes(m_site);
    for (const RecordBlock& block : m_blocks) bytes += block.Bytes();
    return bytes;
}

}  // namespace kestrel
