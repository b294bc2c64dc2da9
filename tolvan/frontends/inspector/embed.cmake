# Builds the inspector's page from the viewer's files (cmake -P, at build time): the styles
# and the script put inline in place of the page's <link> and <script src>, then the page cut
# at the place of the run's data into the two byte arrays the host writes around it.
#   -DSOURCE=folder of viewer.html, viewer.css, viewer.js   -DOUTPUT=the C++ file to write
foreach(name html css js)
  file(READ ${SOURCE}/viewer.${name} ${name})
endforeach()
if(js MATCHES "</|<!--|<script" OR css MATCHES "</|<!--")
  message(FATAL_ERROR "viewer.js and viewer.css may not hold \"</\", \"<!--\" or \"<script\": the page would read them as markup")
endif()

set(css_link "<link rel=\"stylesheet\" href=\"viewer.css\">")
set(js_link "<script src=\"viewer.js\"></script>")
set(data_place "<script type=\"application/octet-stream\" id=\"run-data\"></script>")
foreach(part css_link js_link data_place)
  string(FIND "${html}" "${${part}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "viewer.html lacks ${${part}}")
  endif()
endforeach()
string(REPLACE "${css_link}" "<style>\n${css}</style>" html "${html}")
string(REPLACE "${js_link}" "<script>\n${js}</script>" html "${html}")
string(FIND "${html}" "${data_place}" at)
string(LENGTH "<script type=\"application/octet-stream\" id=\"run-data\">" opening)
math(EXPR cut "${at} + ${opening}")
string(SUBSTRING "${html}" 0 ${cut} head)
string(SUBSTRING "${html}" ${cut} -1 tail)

# Each part as a C array of bytes (any byte, any length, no escaping to get wrong).
function(as_bytes text out)
  file(WRITE ${OUTPUT}.part "${text}")
  file(READ ${OUTPUT}.part hex HEX)
  file(REMOVE ${OUTPUT}.part)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
as_bytes("${head}" head_bytes)
as_bytes("${tail}" tail_bytes)

file(WRITE ${OUTPUT}.new "// Made by tolvan/frontends/inspector/embed.cmake from viewer.html, viewer.css and
// viewer.js: the inspector's page before and after the run's data.
#include \"tolvan/frontends/inspector_viewer.h\"

namespace tolvan {
namespace {
constexpr char kHead[] = {
${head_bytes}};
constexpr char kTail[] = {
${tail_bytes}};
} // namespace

const std::string_view kInspectorHead(kHead, sizeof kHead);
const std::string_view kInspectorTail(kTail, sizeof kTail);

} // namespace tolvan
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
