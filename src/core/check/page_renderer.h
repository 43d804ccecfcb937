#pragma once
// The link check's second look at a page built by scripts: a renderer loads
// the page in a browser engine, lets its scripts run and hands back the
// document they built. The engine asks for it only when rendering is on, the
// raw page gave no link back and the page holds a script
// (core/check/link_check_engine.h); the program's renderer starts
// kestrel-render (core/check/spawned_page_renderer.h), tests pass their own.
//
// Render is called on the thread that runs the check and may block for as
// long as the renderer's cap allows.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// What became of a partner's second look.
enum class RenderStatus : std::uint8_t {
    kNotRendered,  // no second look (rendering off, a link found, no script, ...)
    kRendered,     // the rendered document was searched
    kTimedOut,     // the page did not finish in time: the raw decision stands
    kFailed,       // the renderer failed (or is missing): the raw decision stands
};

struct RenderedPage {
    RenderStatus status = RenderStatus::kFailed;
    std::string html;  // UTF-8, the serialised DOM when kRendered
};

class PageRenderer {
public:
    virtual ~PageRenderer() = default;
    // The document the scripts of the page at url build.
    virtual RenderedPage Render(std::string_view url) = 0;
};

// True when the page (any byte encoding with ASCII tags) holds "<script",
// in any case.
bool PageHoldsScript(std::string_view page);

}  // namespace kestrel
