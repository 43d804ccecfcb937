#pragma once
// Realistic partner records for the benchmarks: Japanese site names, catch
// copies and descriptions (Shift_JIS), top, link, BBS and banner URLs, mail
// addresses, dates and link states as a link manager's list holds them.
// Deterministic: record i of a seed is always the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/list/vadodediz_data_set.h"
#include "core/list/vadodediz_data_source.h"

namespace kestrel::bench {

// Record number i (0-based) of a list generated with seed. Entry IDs grow
// with i ("08AB00001" style, the year following the entry date).
VadodedizDataSet RealisticRecord(std::uint32_t i, std::uint32_t seed = 1);

// count records in list order, with about one record in ten swapped with
// another one, so that the list is not quite in entry-ID order.
std::vector<VadodedizDataSet> RealisticRecords(std::size_t count, std::uint32_t seed = 1);

// Appends count generated records to the store, one at a time (no list of
// records is kept); the same records and order as RealisticRecords.
void FillStore(VadodedizDataSource& store, std::size_t count, std::uint32_t seed = 1);

// A site-name word that about one record in fifty contains (Shift_JIS).
const std::string& RareSiteNameWord();

// The process's resident memory now and at its peak, in bytes (Linux).
std::size_t CurrentResidentBytes();
std::size_t PeakResidentBytes();

}  // namespace kestrel::bench
