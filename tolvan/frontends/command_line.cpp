#include "tolvan/frontends/command_line.h"

#include <algorithm>
#include <functional>

#include "tolvan/frontends/numbers.h"

namespace tolvan {
namespace {

struct Option {
    const char *name;
    bool takes_value;
    // Applies the option; returns an empty string or what is wrong with the value.
    std::function<std::string(Command &, const std::string &)> apply;
};

std::string number_into(const std::string &value, int64_t lo, int64_t hi, int64_t &out,
                        const char *what) {
    if (parse_whole_number(value, lo, hi, out, NumberBase::DecimalOrHex)) return {};
    return std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not '" + value + "'";
}

// "0,3,7": memory numbers 0..15, each at most once; "none" for no memory.
std::string memory_list(const std::string &value, const char *what, std::vector<int> &out) {
    out.clear();
    if (value == "none") return {};
    size_t at = 0;
    for (;;) {
        size_t comma = value.find(',', at);
        std::string item = value.substr(at, comma == std::string::npos ? comma : comma - at);
        int64_t n;
        if (!parse_whole_number(item, 0, 15, n, NumberBase::DecimalOrHex))
            return std::string(what) + " takes memory numbers 0 to 15 separated by commas, or " +
                   "none, not '" + value + "'";
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(static_cast<int>(n));
        if (comma == std::string::npos) return {};
        at = comma + 1;
    }
}

// "WxH": the image size, at most the screen's.
std::string image_size(const std::string &value, ImageOptions &images) {
    auto x = value.find('x');
    int64_t w, h;
    if (x == std::string::npos || !parse_whole_number(value.substr(0, x), 1, kScreenWidth, w, NumberBase::DecimalOrHex) ||
        !parse_whole_number(value.substr(x + 1), 1, kScreenHeight, h, NumberBase::DecimalOrHex))
        return "--image-size must be WxH with W from 1 to " + std::to_string(kScreenWidth) +
               " and H from 1 to " + std::to_string(kScreenHeight) + ", not '" + value + "'";
    images.width = static_cast<int>(w);
    images.height = static_cast<int>(h);
    return {};
}

// "N:FILE.pgm": a PGM file for gray memory N.
std::string gray_image(const std::string &value, ImageOptions &images) {
    auto colon = value.find(':');
    int64_t n;
    if (colon == std::string::npos || colon + 1 == value.size() ||
        !parse_whole_number(value.substr(0, colon), 0, 15, n, NumberBase::DecimalOrHex))
        return "--gray-image must be N:FILE.pgm with N from 0 to 15, not '" + value + "'";
    images.gray_images.push_back({static_cast<int>(n), value.substr(colon + 1)});
    return {};
}

const std::vector<Option> &options() {
    static const std::vector<Option> table = {
        {"--script", true, [](Command &c, const std::string &v) { c.script = v; return std::string(); }},
        {"--window", false, [](Command &c, const std::string &) { c.window = true; return std::string(); }},
        {"--screenshot", true, [](Command &c, const std::string &v) { c.outputs.screenshot = v; return std::string(); }},
        {"--dump", true, [](Command &c, const std::string &v) { c.outputs.dump = v; return std::string(); }},
        {"--trace", true, [](Command &c, const std::string &v) { c.outputs.trace = v; return std::string(); }},
        {"--record", true, [](Command &c, const std::string &v) { c.record = v; return std::string(); }},
        {"--lang", true,
         [](Command &c, const std::string &v) {
             if (v != "en" && v != "ja") return "--lang must be en or ja, not '" + v + "'";
             c.host.language = v == "ja" ? 1 : 0;
             return std::string();
         }},
        {"--host-version", true,
         [](Command &c, const std::string &v) {
             int64_t n;
             auto e = number_into(v, INT32_MIN, INT32_MAX, n, "--host-version");
             c.host.host_version = static_cast<int32_t>(n);
             return e;
         }},
        {"--console-stdout", false, [](Command &c, const std::string &) { c.host.console_stdout = true; return std::string(); }},
        {"--legacy-host", false, [](Command &c, const std::string &) { c.host.legacy_host = true; return std::string(); }},
        {"--shared-pattern", true,
         [](Command &c, const std::string &v) {
             // BYTE fills every byte of the shared area; ramp a pattern that follows the offset.
             if (v == "ramp") {
                 c.host.shared_pattern = kSharedRamp;
                 return std::string();
             }
             int64_t n;
             auto e = number_into(v, 0, 255, n, "--shared-pattern");
             c.host.shared_pattern = static_cast<int>(n);
             return e;
         }},
        {"--fail-alloc", true,
         [](Command &c, const std::string &v) {
             // N fails the Nth request; N+ fails it and every one after it.
             bool after = !v.empty() && v.back() == '+';
             int64_t n;
             auto e = number_into(after ? v.substr(0, v.size() - 1) : v, 1, INT64_MAX, n,
                                  "--fail-alloc");
             c.host.fail_alloc = static_cast<uint64_t>(n);
             c.host.fail_alloc_after = after;
             return e;
         }},
        {"--max-calls", true,
         [](Command &c, const std::string &v) {
             int64_t n;
             auto e = number_into(v, 1, INT64_MAX, n, "--max-calls");
             c.host.max_calls = static_cast<uint64_t>(n);
             return e;
         }},
        {"--gray-memories", true,
         [](Command &c, const std::string &v) { return memory_list(v, "--gray-memories", c.host.images.gray); }},
        {"--binary-memories", true,
         [](Command &c, const std::string &v) { return memory_list(v, "--binary-memories", c.host.images.binary); }},
        {"--image-size", true, [](Command &c, const std::string &v) { return image_size(v, c.host.images); }},
        {"--gray-image", true, [](Command &c, const std::string &v) { return gray_image(v, c.host.images); }},
        {"--scale", true,
         [](Command &c, const std::string &v) {
             int64_t n;
             auto e = number_into(v, 1, 8, n, "--scale");
             c.scale = static_cast<int>(n);
             return e;
         }},
        {"--help", false, [](Command &c, const std::string &) { c.help = true; return std::string(); }},
        {"--version", false, [](Command &c, const std::string &) { c.version = true; return std::string(); }},
    };
    return table;
}

}  // namespace

bool parse_command_line(const std::vector<std::string> &args, Command &command,
                        std::string &error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        auto eq = name.find('=');
        bool inline_value = name.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inline_value) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const Option *option = nullptr;
        for (auto &o : options())
            if (name == o.name) option = &o;
        if (!option) {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
        if (option->takes_value && !inline_value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        } else if (!option->takes_value && inline_value) {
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
    if (!command.record.empty() && !command.script.empty()) {
        error = "--record writes what is done in the window; a script run has nothing to record";
        return false;
    }
    return true;
}

std::string usage_text() {
    return "usage: zenthrak [--window | --script FILE] [--screenshot FILE.png] [--dump FILE.pgm]\n"
           "                [--trace FILE.jsonl] [--lang en|ja] [--host-version N] [--legacy-host]\n"
           "                [--fail-alloc N | N+] [--max-calls N] [--record FILE] [--scale N]\n"
           "                [--shared-pattern BYTE | ramp] [--console-stdout]\n"
           "                [--gray-memories LIST] [--binary-memories LIST] [--image-size WxH]\n"
           "                [--gray-image N:FILE.pgm]\n"
           "                [--help] [--version]\n"
           "\n"
           "Runs the parabola-fit application on the substitute host. Without a display a\n"
           "script of pointer reports is required (--script FILE); see tolvan/README.md.\n"
           "Exit status: the application's own (0 after QUIT); 2 bad usage or a bad script;\n"
           "3 the script ran out while the application waits; 4 the watchdog stopped it.\n";
}

}  // namespace tolvan
