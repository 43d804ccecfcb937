#pragma once
// What the partner store tells about every change of its records, so that a
// change can be taken back. The store calls its one observer at the points
// where records change; the observer reads what it needs from the store.

#include <cstdint>
#include <span>

namespace kestrel {

class VadodedizDataSource;

class RecordChangeObserver {
public:
    virtual ~RecordChangeObserver() = default;
    // A record was appended at index.
    virtual void RecordAdded(const VadodedizDataSource& store, std::int32_t index) = 0;
    // Record index is about to be overwritten from the DataSet ...
    virtual void RecordWriting(const VadodedizDataSource& store, std::int32_t index) = 0;
    // ... and has been.
    virtual void RecordWritten(const VadodedizDataSource& store, std::int32_t index) = 0;
    // The records at these indices (ascending, distinct, in range) are about
    // to be removed.
    virtual void RecordsDeleting(const VadodedizDataSource& store,
                                 std::span<const std::int32_t> indices) = 0;
    // Every record is about to be dropped (a document read or started anew).
    virtual void StoreCleared() = 0;
};

}  // namespace kestrel
