// Writes the SDK's routine index (routines.md): every routine the public headers declare, its
// header, the service it issues where it is a wrapper, the name the trace gives that call, and
// the first sentence of what its header says about it.
//   routine_index OUT.md USER_SERVICES.def IMAGE_SERVICES.def NAME=PATH...
// (NAME as an application includes it)
//
// A header's routine is a line that starts a declaration with a name followed by '(' (its
// parameters may go on over more lines). What it does is the comment on its own line, else the
// comment just above it, which may serve several declarations in a row; a caption comment
// ("---- Text ----") starts a new group. A wrapper's service comes from its name
// (Lib_user<code>, Lib_vexa[set|get|alt]<code>) or from its comment ("352: a dot", "user
// service 320, ..."); a routine whose comment names another ("Lib_user317: ...", "the same
// routine as Lib_vexaset6") is that routine under a second name. The trace's names come from
// the service catalogue's rows (host/user_services.def, image/image_services.def).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Service {
    bool image = false;
    int code = 0;
};

struct Routine {
    std::string name, header, group, purpose, alias;
    std::optional<Service> service;
};

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "routine_index: cannot read " << path << "\n";
        std::exit(1);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t*/"), e = s.find_last_not_of(" \t*/");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A comment's text on one line: the comment marks and the leading stars dropped.
std::string comment_text(const std::string &raw) {
    std::istringstream lines(raw);
    std::string out, line;
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

// The first sentence: up to a full stop followed by a space and a capital letter.
std::string first_sentence(const std::string &text) {
    static const std::regex end(R"(\. (?=[A-Z]))");
    std::smatch m;
    if (std::regex_search(text, m, end)) return text.substr(0, size_t(m.position(0)) + 1);
    return text;
}

// The caption of "---- Text ------" (with or without more comment after it), or empty.
std::string caption_of(const std::string &comment) {
    static const std::regex caption(R"(^-{3,} (.*?) -{3,})");
    std::smatch m;
    return std::regex_search(comment, m, caption) ? m[1].str() : "";
}

std::optional<Service> service_of(const std::string &name, const std::string &purpose,
                                  bool image_header) {
    static const std::regex user_name(R"(^Lib_user(\d+))"),
        image_name(R"(^Lib_vexa(?:set|get|alt)?(\d+))"),
        leading(R"(^(user service |image service )?(\d+)(:| with|,))");
    std::smatch m;
    if (std::regex_search(name, m, user_name)) return Service{false, std::stoi(m[1])};
    if (std::regex_search(name, m, image_name)) return Service{true, std::stoi(m[1])};
    if (std::regex_search(purpose, m, leading)) {
        bool image = m[1].matched ? m[1].str() == "image service " : image_header;
        return Service{image, std::stoi(m[2])};
    }
    return std::nullopt;
}

// What a comment says after the service code it starts with ("352: a dot" → "a dot"): the
// index shows the code in a column of its own.
std::string without_code(const std::string &purpose) {
    static const std::regex code(R"(^(user service |image service )?\d+: )");
    return std::regex_replace(purpose, code, "", std::regex_constants::format_first_only);
}

// The routine a second name stands for, from its comment; empty when none.
std::string alias_of(const std::string &purpose) {
    static const std::regex alias(R"(^(Lib_[a-z0-9]+)(:|$)|^the same routine as (Lib_[a-z0-9]+))");
    std::smatch m;
    if (!std::regex_search(purpose, m, alias)) return "";
    return m[1].matched ? m[1].str() : m[3].str();
}

void read_header(const std::string &header, const std::string &path,
                 std::vector<Routine> &routines) {
    static const std::regex declaration(
        R"(^(?:const |unsigned |struct )*[A-Za-z_][A-Za-z0-9_]*[ *]+([A-Za-z_][A-Za-z0-9_]*)\()");
    std::istringstream lines(read_file(path));
    std::string line, comment, group, group_note;
    bool comment_fresh = false; // the last comment ended right above this line
    const bool image_header = header.rfind("image/", 0) == 0;
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        if (t.empty()) {
            comment_fresh = false;
            continue;
        }
        if (line.rfind("/*", 0) == 0) { // a comment of its own, perhaps over several lines
            std::string raw = line;
            while (raw.find("*/") == std::string::npos && std::getline(lines, line))
                raw += "\n" + line;
            comment = comment_text(raw);
            if (std::string c = caption_of(comment); !c.empty()) {
                // A caption, perhaps with a note for the whole group after it.
                group = c;
                std::string rest = comment.substr(comment.find(c) + c.size());
                size_t note = rest.find_first_not_of("- ");
                group_note = note == std::string::npos ? "" : trim(rest.substr(note));
                comment_fresh = false;
                continue;
            }
            comment_fresh = true;
            continue;
        }
        std::smatch m;
        if (line[0] == ' ' || line[0] == '#' || line.rfind("typedef", 0) == 0 ||
            line.rfind("extern", 0) == 0 || !std::regex_search(line, m, declaration)) {
            if (line[0] != ' ') comment_fresh = false; // a type or a variable between
            continue;
        }
        Routine r;
        r.name = m[1];
        r.header = header;
        r.group = group.substr(0, group.find(':')); // the caption's words before its note
        // Its own comment, on its line or on the last line of a long declaration.
        std::string whole = line;
        while (whole.find(';') == std::string::npos && std::getline(lines, line)) whole += line;
        size_t own = whole.find("/*", whole.find(';'));
        if (own != std::string::npos)
            r.purpose = comment_text(whole.substr(own));
        else if (comment_fresh)
            r.purpose = comment;
        else
            r.purpose = group_note;
        r.purpose = first_sentence(r.purpose);
        r.alias = alias_of(r.purpose);
        r.service = service_of(r.name, r.purpose, image_header);
        r.purpose = without_code(r.purpose);
        routines.push_back(r);
    }
}

// The names the trace gives: every string of the service lists that names a routine, and the
// name of each user and image code.
struct TraceNames {
    std::set<std::string> all;
    std::map<int, std::string> user, image;
};

// The catalogue's rows: USER_SERVICE(code, name, ...), IMAGE_SERVICE(code, name, ...),
// IMAGE_PAIR(code, store, words, query, ...) and IMAGE_VARIANT(code, variant, name, ...).
TraceNames read_trace_names(const std::string &user_rows, const std::string &image_rows) {
    TraceNames names;
    static const std::regex user(R"(^USER_SERVICE\((\d+), (\w+),)"),
        image(R"(^IMAGE_SERVICE\((\d+), (\w+),)"),
        pair(R"(^IMAGE_PAIR\((\d+), (\w+), \w*, (\w+),)"),
        variant(R"(^IMAGE_VARIANT\(\d+, \d+, (\w+),)");
    std::istringstream lines(read_file(user_rows) + "\n" + read_file(image_rows));
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, user)) {
            names.user.emplace(std::stoi(m[1]), m[2]);
            names.all.insert(m[2]);
        } else if (std::regex_search(line, m, image)) {
            names.image.emplace(std::stoi(m[1]), m[2]);
            names.all.insert(m[2]);
        } else if (std::regex_search(line, m, pair)) {
            names.image.emplace(std::stoi(m[1]), m[2]);
            names.all.insert(m[2]);
            names.all.insert(m[3]);
        } else if (std::regex_search(line, m, variant)) {
            names.all.insert(m[1]);
        }
    }
    return names;
}

const Routine *find(const std::vector<Routine> &routines, const std::string &name) {
    for (const Routine &r : routines)
        if (r.name == name) return &r;
    return nullptr;
}

// The routine a routine is, following second names.
const Routine &resolved(const std::vector<Routine> &routines, const Routine &r, int depth = 0) {
    if (r.alias.empty() || depth > 4) return r;
    const Routine *target = find(routines, r.alias);
    return target ? resolved(routines, *target, depth + 1) : r;
}

std::string trace_name(const std::vector<Routine> &routines, const Routine &r,
                       const TraceNames &names) {
    const Routine &real = resolved(routines, r);
    if (names.all.count(real.name)) return real.name;
    if (!real.service) return "";
    const auto &table = real.service->image ? names.image : names.user;
    auto it = table.find(real.service->code);
    return it == table.end() ? "" : it->second;
}

// Setters and getters come in pairs named alike, and a header describes the pair once, at the
// setter (or the store form): a getter it says nothing of reads what its setter stores.
void describe_getters(std::vector<Routine> &routines) {
    static const std::regex getter(R"(^Lib_(vexa)?get(.+)$)");
    for (Routine &r : routines) {
        std::smatch m;
        if (!r.purpose.empty() || !std::regex_match(r.name, m, getter)) continue;
        const std::string setter = "Lib_" + m[1].str() + "set" + m[2].str();
        if (find(routines, setter))
            r.purpose = m[1].matched ? "The query form of `" + setter + "`."
                                     : "Reads what `" + setter + "` stores.";
    }
}

std::string cell(std::string s) {
    for (size_t at = 0; (at = s.find('|', at)) != std::string::npos; at += 2)
        s.replace(at, 1, "\\|");
    return s;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::cerr
            << "usage: routine_index OUT.md USER_SERVICES.def IMAGE_SERVICES.def NAME=PATH...\n";
        return 64;
    }
    std::vector<Routine> routines;
    std::vector<std::string> headers;
    for (int i = 4; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "routine_index: " << arg << " is not NAME=PATH\n";
            return 64;
        }
        headers.push_back(arg.substr(0, eq));
        read_header(arg.substr(0, eq), arg.substr(eq + 1), routines);
    }
    const TraceNames names = read_trace_names(argv[2], argv[3]);
    describe_getters(routines);

    std::ostringstream out;
    out << "# Routine index\n\n"
           "Every routine the SDK's headers declare, header by header, as the build found them "
           "there:\nwhich header to include, the host service a wrapper issues (`user N` or "
           "`image N`), the\nname the trace gives that call, and the first sentence of what "
           "the header says about it.\nThe header itself has the whole of it. The trace names "
           "a call by its service (or form),\nso routines that issue the same service show "
           "under one name; a routine without a service\nshows as the calls it makes.\n";
    for (const std::string &header : headers) {
        out << "\n## <" << header << ">\n\n"
            << "| routine | service | the trace shows | group | what it does |\n"
            << "|---|---|---|---|---|\n";
        for (const Routine &r : routines) {
            if (r.header != header) continue;
            const Routine &real = resolved(routines, r);
            std::string service;
            if (real.service)
                service =
                    (real.service->image ? "image " : "user ") + std::to_string(real.service->code);
            out << "| `" << r.name << "` | " << service << " | ";
            if (std::string t = trace_name(routines, r, names); !t.empty()) out << '`' << t << '`';
            out << " | " << cell(r.group) << " | " << cell(r.purpose) << " |\n";
        }
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "routine_index: cannot write " << argv[1] << "\n";
        return 73;
    }
    return 0;
}
