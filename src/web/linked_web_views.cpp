// Programs that have the web views linked in (the tests of windows with a
// web view, the manual's screenshots) use them instead of loading the module.
#include "gui/util/web_views.h"

extern "C" const kestrel::WebViews* kestrel_web_views();

namespace {

[[maybe_unused]] const bool kLinked = (kestrel::UseLinkedWebViews(kestrel_web_views()), true);

}  // namespace
