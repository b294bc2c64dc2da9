/*
 * Parses the command line and prints --help from one table of options, whose rows hold the
 * spelling, the help text and a function that stores the value in the Command. parse_command_line
 * finds the row for each word, works out where its value comes from and calls that function, which
 * answers with an error message or an empty string. Rules that join several options are checked
 * after the last word, so the order of the options does not matter to them. help_text prints the
 * same rows in table order, so a new row is parsed and documented at once.
 */
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/exit_status.h"

#include <algorithm>
#include <functional>

#include "tolvan/files/frame_files.h"
#include "tolvan/frontends/numbers.h"

namespace tolvan {
namespace {

using Apply = std::function<std::string(Command &, const std::string &)>;

struct Option {
    const char *name;
    // Steers the parser as well as --help: null makes it refuse "=value" and leave the next word
    // alone.
    const char *value;   // what the value is called in --help; null: the option takes none
    const char *meaning; // its line in --help
    // Applies the option; returns an empty string or what is wrong with the value.
    Apply apply;
    // The caption covers the rows that follow until the next one, so moving a row can move it to
    // another section of --help.
    const char *group = nullptr; // a caption in --help before this option
    const char *short_name = nullptr;
};

// Returns the message, or an empty string once `out` holds the number. The range also protects the
// callers, who narrow `out` to int, int32_t or uint64_t: their bounds have to fit the field they
// store into.
std::string number_into(const std::string &value, int64_t lo, int64_t hi, int64_t &out,
                        const char *what) {
    if (parse_whole_number(value, lo, hi, out, NumberBase::DecimalOrHex)) return {};
    return std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not " + quoted(value);
}

// "0,3,7": memory numbers 0..15, each at most once; "none" for no memory.
std::string memory_list(const std::string &value, const char *what, std::vector<int> &out) {
    // Starting from nothing makes the list replace the default memory, or the list of an earlier
    // use of the option, instead of adding to it.
    out.clear();
    if (value == "none") return {};
    size_t at = 0;
    for (;;) {
        size_t comma = value.find(',', at);
        // Without another comma the count is npos, which takes the rest of the value. After a
        // trailing comma `at` equals value.size(), where substr still gives an empty item instead
        // of throwing.
        std::string item = value.substr(at, comma == std::string::npos ? comma : comma - at);
        int64_t n;
        if (!parse_whole_number(item, 0, 15, n, NumberBase::DecimalOrHex))
            return std::string(what) + " takes memory numbers 0 to 15 separated by commas, or " +
                   "none, not " + quoted(value);
        // A repeated number is dropped without an error and the first mention keeps its place:
        // "3,0,3" gives 3, 0.
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(static_cast<int>(n));
        if (comma == std::string::npos) return {};
        at = comma + 1;
    }
}

// "WxH": the image size, at most the screen's.
std::string image_size(const std::string &value, ImageOptions &images) {
    auto x = value.find('x');
    int64_t w, h;
    const auto base = NumberBase::DecimalOrHex;
    if (x == std::string::npos ||
        !parse_whole_number(value.substr(0, x), 1, kScreenWidth, w, base) ||
        !parse_whole_number(value.substr(x + 1), 1, kScreenHeight, h, base))
        return "--image-size must be WxH with W from 1 to " + std::to_string(kScreenWidth) +
               " and H from 1 to " + std::to_string(kScreenHeight) + ", not " + quoted(value);
    // Stored only after both numbers have passed, so a refused size leaves the earlier one whole.
    images.width = static_cast<int>(w);
    images.height = static_cast<int>(h);
    return {};
}

// "N:FILE": a picture for image memory N (what is "--gray-image", "--save-binary", ...).
std::string memory_file(const std::string &value, const char *what, std::vector<MemoryFile> &out) {
    // The first colon ends the number, so the file name may hold more of them: "2:a:b.png" is
    // memory 2 and the file "a:b.png".
    auto colon = value.find(':');
    int64_t n;
    if (colon == std::string::npos || colon + 1 == value.size() ||
        !parse_whole_number(value.substr(0, colon), 0, 15, n, NumberBase::DecimalOrHex))
        return std::string(what) + " must be N:FILE with N from 0 to 15, not " + quoted(value);
    // Appended, so the option can be given several times; two files for the same memory are both
    // kept, in command-line order.
    out.push_back({static_cast<int>(n), value.substr(colon + 1)});
    return {};
}

// "N:FILE.png" or "N:FILE.pgm": image memory N saved as the run ends, in the format the
// name's ending gives.
std::string memory_save(const std::string &value, const char *what, std::vector<MemoryFile> &out) {
    // memory_file has appended the entry when it succeeds, so out.back() below is the one just
    // parsed. If its ending is refused the entry stays in the list, but the error ends the parse.
    if (std::string e = memory_file(value, what, out); !e.empty()) return e;
    if (picture_format(out.back().path) != PictureFormat::None) return {};
    return std::string(what) + " saves a memory as FILE.png or FILE.pgm, not " +
           quoted(out.back().path);
}

// "exact", "crop" or "scale": how a picture of another size than the memories' is taken.
std::string image_fit(const std::string &value, ImageFit &fit) {
    if (value == "exact")
        fit = ImageFit::Exact;
    else if (value == "crop")
        fit = ImageFit::Crop;
    else if (value == "scale")
        fit = ImageFit::Scale;
    else
        return "--image-fit must be exact, crop or scale, not " + quoted(value);
    return {};
}

std::string no_file_name(const char *option) {
    return std::string(option) + " needs a file name, not ''";
}

// An option that stores its value (a file name, never empty) as it is.
Apply text_into(std::string Command::*field, const char *option) {
    // The function lives on in the static option table after this call, so it captures by value;
    // `option` is kept as a bare pointer and has to last as long, as a string literal does.
    return [field, option](Command &c, const std::string &v) {
        c.*field = v;
        // An empty value comes from "--script=" or from an empty next word. Refusing it lets the
        // later checks read an empty field as an option not given.
        return v.empty() ? no_file_name(option) : std::string();
    };
}

// The counterpart of text_into for the fields of command.outputs, which a pointer to a member of
// Command cannot name.
Apply output_into(std::string OutputFiles::*field, const char *option) {
    return [field, option](Command &c, const std::string &v) {
        c.outputs.*field = v;
        return v.empty() ? no_file_name(option) : std::string();
    };
}

// "N", "NK", "NM", "NG" (powers of 1024): the bound of every output; 0 for none.
std::string output_size(const std::string &value, uint64_t &bytes) {
    static const std::string units = "KMG";
    // Only a capital K, M or G as the last character counts as a unit; anything else stays among
    // the digits and is left for the number parser to judge.
    const size_t unit = value.empty() ? std::string::npos : units.find(value.back());
    const std::string digits =
        unit == std::string::npos ? value : value.substr(0, value.size() - 1);
    // The unit's place in "KMG" gives the power: K is 10 bits, M 20, G 30. "512M" becomes 512 <<
    // 20, or 536870912 bytes.
    const int shift = unit == std::string::npos ? 0 : 10 * static_cast<int>(unit + 1);
    int64_t n;
    // Shifting the limit down by the same amount keeps the shift below from overflowing: with G
    // the number may be at most 8589934591.
    if (!parse_whole_number(digits, 0, INT64_MAX >> shift, n, NumberBase::Decimal))
        return "--max-output-size must be a whole number of bytes, K, M or G (powers of 1024), "
               "0 for no bound, not " +
               quoted(value);
    bytes = static_cast<uint64_t>(n) << shift;
    return {};
}

// The value is ignored because parse_command_line has already refused one for a row whose `value`
// is null. Giving the flag twice changes nothing.
Apply flag_into(bool Command::*field) {
    return [field](Command &c, const std::string &) {
        c.*field = true;
        return std::string();
    };
}

// The same for the flags in command.host, which are settings of the host itself.
Apply host_flag_into(bool Options::*field) {
    return [field](Command &c, const std::string &) {
        c.host.*field = true;
        return std::string();
    };
}

// Built on the first call and kept until the program ends, so the pointers that option_named
// returns stay valid.
const std::vector<Option> &options() {
    static const std::vector<Option> table = {
        {"--script", "FILE", "play a script of pointer reports headless",
         text_into(&Command::script, "--script"), "How it runs"},
        {"--window", nullptr, "open the window (the default when there is a display)",
         flag_into(&Command::window)},
        {"--scale", "N",
         "the window's pixels per device pixel, 1 to 8 (default and most: what fits)",
         [](Command &c, const std::string &v) {
             int64_t n;
             auto e = number_into(v, 1, 8, n, "--scale");
             c.scale = static_cast<int>(n);
             return e;
         }},
        {"--record", "FILE", "write what is done in the window as a script to play again",
         text_into(&Command::record, "--record")},
        {"--screenshot", "FILE.png", "what the operator sees when the run ends, as PNG",
         output_into(&OutputFiles::screenshot, "--screenshot"),
         "What the run leaves (a descriptor, device or FIFO is written in place)"},
        {"--dump", "FILE.pgm", "the raw frame when the run ends, as binary PGM (P5)",
         output_into(&OutputFiles::dump, "--dump")},
        {"--trace", "FILE.jsonl", "every entry and service call, one JSON object a line",
         output_into(&OutputFiles::trace, "--trace")},
        {"--save-gray", "N:FILE", "gray memory N when the run ends, as PNG or PGM (by its name)",
         [](Command &c, const std::string &v) {
             return memory_save(v, "--save-gray", c.outputs.gray_saves);
         }},
        {"--save-binary", "N:FILE", "binary memory N when the run ends (0 black, set white)",
         [](Command &c, const std::string &v) {
             return memory_save(v, "--save-binary", c.outputs.binary_saves);
         }},
        {"--inspect", "FILE.html", "every call and the frame after each, one page for a browser",
         output_into(&OutputFiles::inspect, "--inspect")},
        {"--inspect-expected-dump", "FILE.pgm",
         "with --inspect: the expected frame, shown beside the run's",
         text_into(&Command::inspect_dump, "--inspect-expected-dump")},
        {"--inspect-expected-trace", "FILE.jsonl",
         "with --inspect: the expected trace, its first difference shown",
         text_into(&Command::inspect_trace, "--inspect-expected-trace")},
        {"--lang", "en|ja", "the host's language at start (default en)",
         [](Command &c, const std::string &v) {
             if (v != "en" && v != "ja") return "--lang must be en or ja, not " + quoted(v);
             // The host takes the language as a number, 0 for en and 1 for ja; the check above
             // leaves no third case.
             c.host.language = v == "ja" ? 1 : 0;
             return std::string();
         },
         "The host"},
        {"--host-version", "N", "what user service 157 answers (default 0x20016)",
         [](Command &c, const std::string &v) {
             // The range is that of int32_t, negative numbers included, so the cast below loses
             // nothing.
             int64_t n;
             auto e = number_into(v, INT32_MIN, INT32_MAX, n, "--host-version");
             c.host.host_version = static_cast<int32_t>(n);
             return e;
         }},
        {"--legacy-host", nullptr, "user services 326 and 327 answer SERVICE_UNSUPPORTED",
         host_flag_into(&Options::legacy_host)},
        {"--shared-pattern", "BYTE|ramp",
         "fill the shared area with BYTE, or bytes that follow their offset",
         [](Command &c, const std::string &v) {
             if (v == "ramp") {
                 // The ramp has no field of its own: the marker kSharedRamp goes where a byte
                 // value from 0 to 255 would.
                 c.host.shared_pattern = kSharedRamp;
                 return std::string();
             }
             int64_t n;
             auto e = number_into(v, 0, 255, n, "--shared-pattern");
             c.host.shared_pattern = static_cast<int>(n);
             return e;
         }},
        {"--console-stdout", nullptr, "console output (user service 563) also on standard output",
         flag_into(&Command::console_stdout)},
        {"--fail-alloc", "N|N+", "fail the Nth memory request (N+: and every one after it)",
         [](Command &c, const std::string &v) {
             // "5" fails the fifth request alone; "5+" loses its plus before the number is parsed
             // and fails the fifth and all later ones.
             bool after = !v.empty() && v.back() == '+';
             int64_t n;
             if (!parse_whole_number(after ? v.substr(0, v.size() - 1) : v, 1, INT64_MAX, n,
                                     NumberBase::DecimalOrHex))
                 return "--fail-alloc must be a whole number from 1 to " +
                        std::to_string(INT64_MAX) + ", or one followed by +, not " + quoted(v);
             // Number and flag are set together, so a later use replaces an earlier one entirely:
             // "5+" and then "7" fails only the seventh.
             c.host.fail_alloc = static_cast<uint64_t>(n);
             c.host.fail_alloc_after = after;
             return std::string();
         }},
        {"--max-calls", "N", "the watchdog: stop the run after N service calls",
         [](Command &c, const std::string &v) {
             // The range starts at 1, so 0 does not switch the watchdog off as it does the bound
             // of --max-output-size.
             int64_t n;
             auto e = number_into(v, 1, INT64_MAX, n, "--max-calls");
             c.host.max_calls = static_cast<uint64_t>(n);
             return e;
         }},
        {"--max-output-size", "N[K|M|G]",
         "stop the run when an output reaches N bytes (default 1G; 0: no bound)",
         [](Command &c, const std::string &v) { return output_size(v, c.max_output_size); }},
        {"--gray-memories", "LIST", "the gray memories present: 0,3,7 or none (default 0)",
         [](Command &c, const std::string &v) {
             return memory_list(v, "--gray-memories", c.host.images.gray);
         },
         "Image memories"},
        {"--binary-memories", "LIST", "the binary memories present (default 0)",
         [](Command &c, const std::string &v) {
             return memory_list(v, "--binary-memories", c.host.images.binary);
         }},
        {"--image-size", "WxH", "the size of every image memory, at most 512x480",
         [](Command &c, const std::string &v) { return image_size(v, c.host.images); }},
        {"--gray-image", "N:FILE", "load a picture (PGM, PNG, BMP, JPEG) into gray memory N",
         [](Command &c, const std::string &v) {
             return memory_file(v, "--gray-image", c.pictures.gray);
         }},
        {"--binary-image", "N:FILE", "load a picture into binary memory N (1 where gray >= 128)",
         [](Command &c, const std::string &v) {
             return memory_file(v, "--binary-image", c.pictures.binary);
         }},
        {"--image-fit", "exact|crop|scale",
         "a picture of another size: refused (default), cropped or scaled",
         [](Command &c, const std::string &v) { return image_fit(v, c.pictures.fit); }},
        {"--help", nullptr, "this text", flag_into(&Command::help), "This program", "-h"},
        {"--version", nullptr, "the program's version and the host's",
         flag_into(&Command::version)},
    };
    return table;
}

// Takes whole names only, with no shortened forms. The null test on short_name has to come first,
// since comparing a std::string with a null pointer is undefined.
const Option *option_named(const std::string &name) {
    for (const Option &o : options())
        if (name == o.name || (o.short_name && name == o.short_name)) return &o;
    return nullptr;
}

} // namespace

// Stops at the first fault and leaves in `command` what was applied before it, so the contents are
// only meaningful after true.
bool parse_command_line(const std::vector<std::string> &args, Command &command,
                        std::string &error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        auto eq = name.find('=');
        // Only words that start with "--" are split, so "-h=x" is looked up whole and reported as
        // unknown.
        bool inline_value = name.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inline_value) {
            // The value has to be copied before the name is cut. The first '=' splits, so
            // "--dump=a=b.pgm" gives the file name "a=b.pgm".
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const Option *option = option_named(name);
        if (!option) {
            error = "unknown option " + quoted(args[i]);
            return false;
        }
        const bool takes_value = option->value != nullptr;
        if (takes_value && !inline_value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like: "--script --window" plays a file
            // called "--window". Advancing `i` keeps the loop from reading that word as an option
            // too.
            value = args[++i];
        } else if (!takes_value && inline_value) {
            error = name + " takes no value";
            return false;
        }
        error = option->apply(command, value);
        if (!error.empty()) return false;
    }
    if (command.window && !command.script.empty()) {
        error = "--window and --script cannot be used together";
        return false;
    }
    // True when either expected file was given without --inspect: they are only shown on the
    // inspector's page, so alone they would have no effect.
    if (command.outputs.inspect.empty() &&
        !(command.inspect_dump.empty() && command.inspect_trace.empty())) {
        error = "--inspect-expected-dump and --inspect-expected-trace go with --inspect FILE.html";
        return false;
    }
    // Only a script rules --record out; --window need not be spelled out, since the window is the
    // default where there is a display.
    if (!command.record.empty() && !command.script.empty()) {
        error = "--record writes what is done in the window; a script run has nothing to record";
        return false;
    }
    return true;
}

std::string usage_hint(const std::string &program) {
    return "Try '" + program + " --help' for the options.";
}

std::string help_text(const std::string &program, const std::string &description) {
    std::string text = "usage: " + program + " [--window | --script FILE] [OPTION...]\n\n";
    // The fallback ends in a space, not a line end, so the next sentence continues on its line; a
    // given description gets its own line.
    text += description.empty() ? program + " is a device application. " : description + "\n";
    text += "It runs on tolvan, a substitute for the device's host system:\n"
            "headless from a script of pointer reports, or in a window.\n";
    constexpr size_t kColumn = 28;
    for (const Option &o : options()) {
        if (o.group) text += std::string("\n") + o.group + ":\n";
        std::string left = std::string("  ") +
                           (o.short_name ? o.short_name + std::string(", ") : std::string()) +
                           o.name;
        if (o.value) left += std::string(" ") + o.value;
        // Up to 26 characters are padded to column 28, which leaves at least two spaces: "
        // --script FILE" has 15 and gets 13. A longer one, such as --inspect-expected-dump with
        // 34, puts its meaning on the next line at the same column.
        left += left.size() + 1 < kColumn ? std::string(kColumn - left.size(), ' ')
                                          : "\n" + std::string(kColumn, ' ');
        text += left + o.meaning + "\n";
    }
    text += "\nOptions take their value as the next word or after '=' (--lang=ja).\n"
            "The script's lines, the trace, the outputs and the host's services are described\n"
            "in share/doc/zenthrak/host.md, where the SDK is installed.\n"
            "\nExit status: the application's own code, passed on unchanged (the process sees\n"
            "it modulo 256); the host's own lie at 64 and above, so an application keeping\n"
            "its codes within 0 to 63 is always told apart from them:\n";
    // The list follows kHostExitStatuses, but the texts around it spell out 64, 74, 80, 81 and 82
    // and have to be kept in step by hand.
    for (const ExitStatusMeaning &s : kHostExitStatuses)
        text += "  " + std::to_string(s.status) + "  " + s.meaning + "\n";
    text += "An output lost once the run is under way ends the process with 74 in place of\n"
            "the application's code (or a window close's 0); 80, 81 and 82 stand.\n";
    return text;
}

} // namespace tolvan
