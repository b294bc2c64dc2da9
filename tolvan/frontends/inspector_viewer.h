// The inspector's page around the run's data: made at build time from the viewer's files in
// tolvan/frontends/inspector/ (embed.cmake), so the binary writes the page without them.
#pragma once
#include <string_view>

namespace tolvan {

extern const std::string_view kInspectorHead; // up to the data's <script> element
extern const std::string_view kInspectorTail; // from its end on

} // namespace tolvan
