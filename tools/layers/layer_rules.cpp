/*
 * Turns the READMEs' Markdown tables into folder and library rules, then holds includes and links
 * against them, giving back faults as values and printing nothing. Text goes line by line through
 * small parsers that work on views; what is kept in the rules is copied, so a README's text may be
 * dropped after read_rules. The rules must be complete before the checks start, since layer_of
 * hands out pointers into the folder list. All paths are compared as text from the repository
 * root, and the disk is reached only through the exists function given by the caller.
 */
#include "layer_rules.h"

#include <algorithm>

namespace layers {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return is dropped at the end only, which lets files with CRLF line ends parse
    // like the others.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The lines of a text, with their numbers from 1.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        each(++number, line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The cells of a table row "| a | b |", trimmed.
std::vector<std::string_view> cells_of_row(std::string_view row) {
    std::vector<std::string_view> cells;
    row = trim(row);
    // No leading bar means no cells, and read_rules takes that as the end of a table.
    if (row.empty() || row.front() != '|') return cells;
    row.remove_prefix(1);
    while (!row.empty()) {
        size_t bar = row.find('|');
        cells.push_back(trim(row.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        row.remove_prefix(bar + 1);
    }
    // A blank last cell is dropped, so "| `a/` | |" comes back as one cell and read_rules reports
    // it. A row that allows nothing therefore needs some unquoted word in its second cell.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// The backquoted words of a cell.
std::vector<std::string> quoted(std::string_view cell) {
    std::vector<std::string> words;
    for (;;) {
        size_t open = cell.find('`');
        if (open == std::string_view::npos) break;
        size_t close = cell.find('`', open + 1);
        // A backquote without a partner ends the search; the words found before it are kept.
        if (close == std::string_view::npos) break;
        words.emplace_back(cell.substr(open + 1, close - open - 1));
        cell.remove_prefix(close + 1);
    }
    return words;
}

std::string join(const std::vector<std::string> &words) {
    if (words.empty()) return "nothing";
    std::string all;
    for (const auto &w : words) all += (all.empty() ? "" : ", ") + w;
    return all;
}

// The trailing slash alone marks a folder. It also keeps "tolvan/core/" from covering a path such
// as "tolvan/core_x/a.h".
bool is_folder(std::string_view name) { return !name.empty() && name.back() == '/'; }

// `path` is `allowed` (a file) or lies inside it (a folder).
bool covers(std::string_view allowed, std::string_view path) {
    return is_folder(allowed) ? path.starts_with(allowed) : path == allowed;
}

// "a/b/../c/./d" as "a/c/d"; a path that leaves the root comes back empty.
std::string normal(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..") {
            // Nothing is left to step out of, so the path leaves the root: "a/../../x.h" drops "a"
            // and then ends here.
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // Empty parts are skipped along with ".", so "a//b" comes out as "a/b".
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    std::string out;
    for (auto p : parts) out += (out.empty() ? "" : "/") + std::string(p);
    return out;
}

// The include a line makes: its name and whether it is quoted; an empty name for none.
struct Include {
    std::string name;
    bool quoted = false;
};

Include include_of(std::string_view line) {
    line = trim(line);
    if (!line.starts_with('#')) return {};
    line = trim(line.substr(1));
    if (!line.starts_with("include")) return {};
    line = trim(line.substr(7));
    // This has to come before front() below, which is undefined on an empty view.
    if (line.empty()) return {};
    const char close = line.front() == '"' ? '"' : line.front() == '<' ? '>' : 0;
    // An include that names a macro has neither opening mark and counts as none.
    if (!close) return {};
    size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return {};
    return {std::string(line.substr(1, end - 1)), close == '"'};
}

// Whether a name in angle brackets is one of the repository's (its first folder a layer's).
bool names_a_layer(const Rules &rules, std::string_view name) {
    size_t slash = name.find('/');
    if (slash == std::string_view::npos) return false;
    // For "tolvan/core/x.h" the top is "tolvan/", slash included, so a folder that merely begins
    // with the same letters does not match. A name without a slash, such as "vector", never gets
    // here.
    std::string_view top = name.substr(0, slash + 1);
    return std::any_of(rules.folders.begin(), rules.folders.end(),
                       [&](const FolderRule &r) { return r.folder.starts_with(top); });
}

} // namespace

std::vector<Fault> read_rules(std::string_view source, std::string_view text, Rules &rules) {
    std::vector<Fault> faults;
    // The table and separator state outlives each call of the lambda: a header row picks the
    // table, the row after it is skipped unread as the separator, and later rows are rules until a
    // line without cells.
    enum class Table { none, folders, links } table = Table::none;
    bool separator_seen = false;
    for_each_line(text, [&](int number, std::string_view line) {
        auto cells = cells_of_row(line);
        if (cells.empty()) {
            table = Table::none;
            return;
        }
        if (table == Table::none) {
            // Rows of other tables match neither header, so the state stays at none and they are
            // passed over without a fault.
            if (cells.size() == 2 && cells[0] == "folder" && cells[1] == "may include")
                table = Table::folders;
            else if (cells.size() == 2 && cells[0] == "library" && cells[1] == "may link")
                table = Table::links;
            separator_seen = false;
            return;
        }
        if (!separator_seen) {
            separator_seen = true;
            return;
        }
        auto names = quoted(cells[0]);
        if (cells.size() != 2 || names.empty()) {
            faults.push_back({std::string(source), number,
                              "a row of the layers' rules needs two cells, the first naming at "
                              "least one `folder/` or `library`"});
            return;
        }
        // No quoted word here is valid and leaves an empty list: the layer may include only its
        // own files, or the library may link nothing else.
        auto allowed = quoted(cells[1]);
        for (const auto &name : names) {
            if (table == Table::folders) {
                if (!is_folder(name)) {
                    faults.push_back({std::string(source), number,
                                      "`" + name + "` is no folder (a folder ends in /)"});
                    // Only this name is lost; the other names of the same row still become rules,
                    // each with its own copy of the allowed list.
                    continue;
                }
                rules.folders.push_back({name, allowed});
            } else {
                rules.links.push_back({name, allowed});
            }
        }
    });
    return faults;
}

// Of two rows for the same folder the first wins, as only a longer one replaces it. One folder
// thus gives one pointer, which check_includes relies on when it compares layers by address.
const FolderRule *layer_of(const Rules &rules, std::string_view path) {
    const FolderRule *best = nullptr;
    for (const auto &r : rules.folders)
        if (path.starts_with(r.folder) && (!best || r.folder.size() > best->folder.size()))
            best = &r;
    return best;
}

std::vector<Fault> check_includes(const Rules &rules, const std::string &path,
                                  std::string_view text,
                                  const std::function<bool(const std::string &)> &exists) {
    std::vector<Fault> faults;
    const FolderRule *layer = layer_of(rules, path);
    if (!layer) return faults;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for_each_line(text, [&](int number, std::string_view line) {
        Include inc = include_of(line);
        if (inc.name.empty()) return;
        if (!inc.quoted && !names_a_layer(rules, inc.name)) return; // a system header
        std::string target;
        if (inc.quoted) {
            std::string beside = normal(folder + inc.name);
            // A file beside the including one wins. From "tolvan/services/a.cpp", "../core/b.h"
            // becomes "tolvan/core/b.h" if that exists; otherwise the name is read from the root
            // and judged by its path, whether or not such a file exists.
            target = !beside.empty() && exists(beside) ? beside : normal(inc.name);
        } else {
            target = normal(inc.name);
        }
        const FolderRule *theirs = layer_of(rules, target);
        // Being inside the same folder is not enough: a file of a deeper layer has another rule
        // and needs permission like any other.
        if (theirs == layer) return;
        // An allowed folder does not take in a deeper layer inside it: that one is named
        // itself (the window's folder lies inside the front ends').
        bool allowed = std::any_of(
            layer->may_include.begin(), layer->may_include.end(), [&](const std::string &a) {
                // With "front/" allowed and "front/window/" a layer of its own, "front/window/x.h"
                // is refused, since 6 characters are fewer than 13. A single header that is named
                // needs no such test, and a target of no layer needs only to be covered.
                return covers(a, target) &&
                       (!is_folder(a) || !theirs || a.size() >= theirs->folder.size());
            });
        if (allowed) return;
        std::string whose = theirs ? "of " + theirs->folder : "of no layer";
        faults.push_back({path, number,
                          "includes \"" + inc.name + "\" (" + whose + "): " + layer->folder +
                              " may include only its own files and " + join(layer->may_include)});
    });
    return faults;
}

std::vector<Fault> check_links(const Rules &rules, const std::string &library,
                               const std::string &where, const std::vector<std::string> &links) {
    std::vector<Fault> faults;
    auto row = std::find_if(rules.links.begin(), rules.links.end(),
                            [&](const LinkRule &r) { return r.library == library; });
    // A missing row is a fault even for a library without links, and there is no list to go on
    // with.
    if (row == rules.links.end()) {
        faults.push_back({where, 0,
                          "the library " + library +
                              " has no row in the layers' `| library | may link |` table"});
        return faults;
    }
    // Names must match exactly, and that goes for outside libraries too: each link but the library
    // itself has to be in the row, and each one that is not gives a fault of its own.
    for (const auto &link : links) {
        if (link == library) continue;
        if (std::find(row->may_link.begin(), row->may_link.end(), link) != row->may_link.end())
            continue;
        faults.push_back({where, 0,
                          library + " links " + link + ": " + library + " may link only " +
                              join(row->may_link)});
    }
    return faults;
}

} // namespace layers
