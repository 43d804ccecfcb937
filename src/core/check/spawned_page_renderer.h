#pragma once
// The program's page renderer: starts kestrel-render for each page (a
// separate program, so that the core and kestrel-cli stay free of the
// browser engine) and reads the document from its standard output.
//
//     SpawnedPageRenderer renderer({.program = FindRenderProgram()});
//     engine.SetRenderer(&renderer);
//
// At most kMaxRenders renders of the process run at once; a further one
// waits for its turn. The renderer gives up on its own after the cap; a
// renderer that does not end kGrace after that is killed, with every
// process it started (it runs in a process group of its own).

#include <chrono>
#include <string>
#include <vector>

#include "core/check/page_renderer.h"

namespace kestrel {

// The renderer program's path: "kestrel-render" beside the running program,
// else the first one on PATH; empty when there is none.
std::string FindRenderProgram();

struct SpawnedPageRendererOptions {
    std::string program;                 // the path of kestrel-render
    std::chrono::seconds cap{15};        // per page
    std::vector<std::string> publicIps;  // tests only: addresses to count as public
};

class SpawnedPageRenderer final : public PageRenderer {
public:
    explicit SpawnedPageRenderer(SpawnedPageRendererOptions options);

    RenderedPage Render(std::string_view url) override;

    static constexpr int kMaxRenders = 2;
    static constexpr std::chrono::seconds kGrace{5};
    // A document larger than this is not taken.
    static constexpr std::size_t kMaxDocumentBytes = 32u << 20;

private:
    SpawnedPageRendererOptions m_options;
};

}  // namespace kestrel
