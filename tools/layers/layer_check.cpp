// layer_check ROOT LINKS: checks every include of the layers' sources under ROOT, and every
// library's links in LINKS (written by the build: "library<TAB>CMake file<TAB>link..." a
// line), against the rules tables of ROOT/README.md and ROOT/tolvan/README.md; every source
// of tolvan/ must lie in a layer. Prints one line a broken rule, FILE:LINE: what, and exits 1
// when there is one (2 when it cannot run).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "layer_rules.h"

namespace fs = std::filesystem;

namespace {

// The file is read in binary, so carriage returns stay in the text and are left for trim in the
// rules code to drop. An empty file makes the insertion set failbit on s, not on in, so it still
// counts as read, with an empty text.
bool read(const fs::path &file, std::string &text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return static_cast<bool>(in) || in.eof();
}

// The match is exact and minds case: a file with another ending, such as .hpp or .inl, is passed
// over by both walks in main.
bool is_source(const fs::path &p) {
    const auto ext = p.extension();
    return ext == ".h" || ext == ".cpp" || ext == ".c" || ext == ".def";
}

void print(const std::vector<layers::Fault> &faults) {
    for (const auto &f : faults) {
        std::cout << f.file;
        if (f.line) std::cout << ':' << f.line;
        std::cout << ": " << f.what << '\n';
    }
}

// Empty parts are dropped, so a line "core<TAB>CMakeLists.txt<TAB>" gives two parts: a library
// that links nothing.
std::vector<std::string> split(const std::string &line, char by) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, by);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: layer_check ROOT LINKS\n";
        return 2;
    }
    const fs::path root = argv[1];
    layers::Rules rules;
    // Broken rules do not stop the run; they add up here and decide the exit status at the end.
    // Only what keeps the check from running returns 2 at once.
    size_t faults = 0;
    // Both READMEs add to the same rules, so a row in either one counts for the whole tree.
    for (const char *readme : {"README.md", "tolvan/README.md"}) {
        std::string text;
        if (!read(root / readme, text)) {
            std::cerr << "layer_check: cannot read " << (root / readme).string() << '\n';
            return 2;
        }
        auto bad = layers::read_rules(readme, text, rules);
        print(bad);
        faults += bad.size();
    }
    // With no folder rows the walk below would look at no includes, so a missing table must end
    // the run instead of passing as a clean result.
    if (rules.folders.empty() || rules.links.empty()) {
        std::cerr << "layer_check: no rules tables in the READMEs\n";
        return 2;
    }

    auto exists = [&](const std::string &path) { return fs::is_regular_file(root / path); };
    size_t files = 0;
    for (const auto &layer : rules.folders) {
        std::error_code ec;
        // This walk stays in the one folder; files deeper down are read when their own folder has
        // a row. The error_code forms do not throw: a failure ends the loop and is looked at after
        // it.
        for (fs::directory_iterator it(root / layer.folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file() || !is_source(it->path())) continue;
            // Plain joining works because read_rules takes only folder names that end in a slash.
            const std::string path = layer.folder + it->path().filename().string();
            std::string text;
            if (!read(it->path(), text)) {
                std::cerr << "layer_check: cannot read " << it->path().string() << '\n';
                return 2;
            }
            auto bad = layers::check_includes(rules, path, text, exists);
            print(bad);
            faults += bad.size();
            ++files;
        }
        // A row whose folder is gone or unreadable is a broken rule, not a failed run, so the
        // other layers are still checked.
        if (ec) {
            std::cout << layer.folder << ": the folder of a layer cannot be read: " << ec.message()
                      << '\n';
            ++faults;
        }
    }

    // A folder of the host with sources but no layer would go unchecked: each needs a row.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / "tolvan", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file() || !is_source(it->path())) continue;
        // Rows are written with forward slashes, and generic_string gives these on Windows too;
        // otherwise the prefix match in layer_of would miss.
        const std::string path = fs::relative(it->path(), root).generic_string();
        if (layers::layer_of(rules, path)) continue;
        std::cout << path << ": lies in no layer (a folder of tolvan/ without a row in the "
                  << "`| folder | may include |` table)\n";
        ++faults;
    }
    if (ec) {
        std::cerr << "layer_check: cannot read " << (root / "tolvan").string() << ": "
                  << ec.message() << '\n';
        return 2;
    }

    std::ifstream links(argv[2]);
    if (!links) {
        std::cerr << "layer_check: cannot read " << argv[2] << '\n';
        return 2;
    }
    size_t libraries = 0;
    for (std::string line; std::getline(links, line);) {
        auto parts = split(line, '\t');
        if (parts.size() < 2) continue;
        // The first two parts are the library and its CMake file, the rest its links. With just
        // two parts the list is empty, and the library is still checked for having a row.
        auto bad = layers::check_links(rules, parts[0], parts[1], {parts.begin() + 2, parts.end()});
        print(bad);
        faults += bad.size();
        ++libraries;
    }
    std::cout << "layer_check: " << files << " files, " << libraries << " libraries, " << faults
              << " broken rules\n";
    return faults ? 1 : 0;
}
