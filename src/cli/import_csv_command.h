#pragma once
// kestrel-cli import-csv LIST.vaz FILE.csv --columns "1=サイト名,4=トップURL,..."
// [--no-header] [settings for all]: the CSV import of the import window,
// saving the document in place.

#include <span>

namespace kestrel::cli {

int RunImportCsv(std::span<char* const> args);

}  // namespace kestrel::cli
