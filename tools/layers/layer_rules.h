// The rules of the layers, read from the READMEs' tables, and the check of a source file's
// includes and of a library's links against them.
//
// A rules table is a Markdown table whose header is `| folder | may include |` (one row a
// layer: its folder, then the folders and single headers it may include besides its own) or
// `| library | may link |` (one row a library: the libraries it may link). Every path and
// name in a row is written in backquotes; a row's first cell may hold more than one.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct FolderRule {
    std::string folder;                   // "tolvan/core/", from the repository root
    std::vector<std::string> may_include; // folders ("tolvan/device/") and files ("host/x.h")
};

struct LinkRule {
    std::string library;
    std::vector<std::string> may_link;
};

struct Rules {
    std::vector<FolderRule> folders;
    std::vector<LinkRule> links;
};

// One broken rule: where, and what the rule is.
struct Fault {
    std::string file;
    int line = 0; // 0: the whole file
    std::string what;
};

// Adds the rules tables of a README (named `source` in messages) to `rules`; a malformed
// row is a fault.
std::vector<Fault> read_rules(std::string_view source, std::string_view text, Rules &rules);

// The layer a path of the repository belongs to: the rule of the longest folder that holds
// it, or null for a path of no layer.
const FolderRule *layer_of(const Rules &rules, std::string_view path);

// Every include of `text` (the file `path`, from the repository root) that its layer may not
// make. `exists` tells whether a path of the repository is a file: a quoted include is taken
// from the including file's folder when it is there, else from the repository root.
std::vector<Fault> check_includes(const Rules &rules, const std::string &path,
                                  std::string_view text,
                                  const std::function<bool(const std::string &)> &exists);

// A library's links as the build has them (`links`, its direct link items, build-tree
// wrappers such as $<BUILD_INTERFACE:...> removed), checked against its row; `where` names
// the CMake file that made it. A library without a row may link nothing of the layers.
std::vector<Fault> check_links(const Rules &rules, const std::string &library,
                               const std::string &where, const std::vector<std::string> &links);

} // namespace layers
