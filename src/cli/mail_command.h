#pragma once
// kestrel-cli mail LIST.vaz --entry-id ID --document TITLE
//                  [--basic-settings FILE.pcn] [--dry-run]
// kestrel-cli mail LIST.vaz --test [--dry-run]
// Fills a fixed document for one partner (or the test mail) and sends it
// with the document's mail settings; --dry-run prints the message instead.
// The SMTP password comes from KESTREL_SMTP_PASSWORD. The list document is
// never written.

#include <span>

namespace kestrel::cli {

int RunMail(std::span<char* const> args);

}  // namespace kestrel::cli
