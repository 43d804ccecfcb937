#pragma once
// The rows the main list grid shows, as tables for spreadsheets and scripts:
// the grid's columns in its order with the texts it shows (number labels,
// insert-box names).
//
//   tsv   UTF-8, a header line of the column captions, LF line ends; a tab,
//         CR, LF or backslash inside a cell is written \t, \r, \n or \\.
//   csv   code page 932 (the program's own texts need no conversion), a
//         header line of the column captions, RFC 4180 quoting, CR LF.
//   json  UTF-8, an array with one object per row keyed by field name
//         ("SiteName", "EntryId", ...), every value a string.
//
// A lead byte without its second byte (a damaged text) is written "?".

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/list/display_order.h"
#include "core/list/list_columns.h"
#include "core/search/duplicate_check.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {

enum class TableFormat { kTsv, kCsv, kJson };

// "tsv", "csv" or "json"; nullopt for another name.
std::optional<TableFormat> TableFormatNamed(std::string_view name);

// The JSON keys of the grid's columns, in column order.
const std::array<std::string_view, kGridColumnCount>& GridFieldNames();

// The shown rows of the grid, in its order.
std::string FormatShownRows(const VadodedizDataSource& store, const DisplayOrder& order,
                            const InsertBoxList& boxes, TableFormat format);
// The same text handed to write in pieces of whole rows (about 64 KiB each),
// so that a table of any length takes little memory on its way out.
void WriteShownRows(const VadodedizDataSource& store, const DisplayOrder& order,
                    const InsertBoxList& boxes, TableFormat format,
                    const std::function<void(std::string_view)>& write);

// The duplicate view as lines "GROUP<TAB>ENTRY_ID<TAB>SITE_URL<TAB>SITE_NAME"
// in UTF-8, groups numbered from 1, cells escaped as in tsv. Empty when
// there are no groups.
std::string FormatDuplicateLines(const VadodedizDataSource& store, const DuplicateGroups& groups);

}  // namespace kestrel
