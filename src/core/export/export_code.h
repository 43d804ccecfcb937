#pragma once
// The HTML code of a link page: the header, the link code expanded once per
// partner row of the main list, and the footer, each followed by CR LF; the
// preview page around it; the text a file receives.

#include <string>
#include <string_view>
#include <vector>

#include "core/export/export_style_list.h"
#include "core/util/events.h"

namespace kestrel {

class DisplayOrder;
class InsertBoxList;
class VadodedizDataSource;

// The range choice of the export window ("出力範囲"), by item index.
enum class ExportRange : int {
    kWhole = 0,     // "全体": every row the main list shows
    kSelected = 1,  // "選択ﾚｺｰﾄﾞ": the selected rows
};

// The page skeleton of the preview.
inline constexpr std::string_view kPreviewHead =
    "<html>\r\n<head>\r\n<title>\x83\x8a\x83\x93\x83\x4e\x8f\x57</title>\r\n</head>\r\n<body>\r\n";
inline constexpr std::string_view kPreviewFoot = "</body>\r\n</html>\r\n";
// The preview file's name, in the program's data folder.
inline constexpr std::string_view kPreviewFileName = "___linktemp.html";

// The first and last list row of a range (first > last: no rows).
struct ExportRows {
    int First = 1;
    int Last = 0;
};
ExportRows ChooseExportRows(const DisplayOrder& order, ExportRange range);

// The code text: header, one expanded link code per chosen row, footer, each
// followed by CR LF, with lone CR and LF made CR LF. style.Name is unused.
// Lets events run every 1024 rows.
std::string GenerateExportCode(const VadodedizDataSource& store, const DisplayOrder& order,
                               const InsertBoxList& boxes, ExportRange range,
                               const ExportStyle& style, const EventPump& events = {});

// Every lone CR and lone LF becomes CR LF.
std::string NormalizeLineBreaks(std::string_view text);

// The lines of a text split at CR LF, CR or LF; a break at the very end does
// not start another line (as a multi-line edit field counts its lines).
std::vector<std::string_view> SplitLines(std::string_view text);

// The text a file receives: every line followed by CR LF.
std::string ExportFileText(std::string_view code);

// The preview page for a code text: head, CR LF, each line and CR LF, CR LF,
// foot, CR LF.
std::string PreviewPageText(std::string_view code);
// The preview page before any code was made: head, CR LF, foot, CR LF.
std::string PreviewSkeletonText();

}  // namespace kestrel
