// The host's dispatch tables: every code the module can issue, the words it uses (so the
// trace can show them) and the host function that serves it. A code the table does not know
// answers SERVICE_UNSUPPORTED; a known code without a host function answers 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/service_block.h"

namespace tolvan {

class Host;
// A host function serving one code: it reads the words of the block and answers in it.
using ServiceFunction = void (*)(Host &, ServiceBlock &);
// How the dispatch calls one: it returns what the module's entry returns (0, which the module
// never reads), so that the entry can hand a call on to it as its last act.
using Handler = int32_t (*)(Host &, ServiceBlock &);
template <ServiceFunction F>
int32_t handler_of(Host &host, ServiceBlock &block) {
    F(host, block);
    return 0;
}

// How the trace shows a word: i int, c char, t text, o out int (the value written back),
// a address, w a word the host answers in the block (shown as it stands after the call).
// `args` holds one letter per word 1..n.
enum class ResultKind : uint8_t { Value, Address, None };

// For a service whose words depend on a selector word (a form or a variant): the name of the
// wrapper that sends this block and the kinds of its words.
struct ServiceForm {
    const char *name;
    const char *args;
};
using FormOf = ServiceForm (*)(const ServiceBlock &);

struct ServiceInfo {
    int32_t code;
    const char *name;
    const char *args;
    ResultKind result;
    Handler handler = nullptr;
    FormOf form = nullptr; // when set, name and args come from it for each block
};

class ServiceTable {
public:
    explicit ServiceTable(std::vector<ServiceInfo> services);
    // The index points into the list: a move keeps the list's storage, a copy would not.
    ServiceTable(ServiceTable &&) = default;
    ServiceTable(const ServiceTable &) = delete;
    ServiceTable &operator=(const ServiceTable &) = delete;
    const ServiceInfo *find(int32_t code) const {
        return code >= 0 && static_cast<size_t>(code) < index_.size() ? index_[code] : nullptr;
    }
    // Sets the host function of a known code (a facility binding its services):
    // t.bind<width>(317).
    template <ServiceFunction F>
    void bind(int32_t code) {
        set_handler(code, handler_of<F>);
    }
    const std::vector<ServiceInfo> &all() const { return services_; }

private:
    void set_handler(int32_t code, Handler handler);
    std::vector<ServiceInfo> services_;
    std::vector<const ServiceInfo *> index_;
};

// Every code the module can issue, with its words and forms, and no host function bound yet:
// the services layer binds the facilities' functions into copies of these.
ServiceTable user_service_list();
ServiceTable image_service_list();

// The image services that keep what their store form sent and answer it in their query form:
// word 1 is kStoreForm for the store form, anything else for the query form.
constexpr int32_t kStoreForm = 0;
bool is_two_form_service(int32_t code);
// Of those, the ones whose store form sends two values (words 2 and 3), not one.
bool stores_two_values(int32_t code);

// Reading and answering a block inside a host function.
inline int32_t arg(const ServiceBlock &b, int k) { return static_cast<int32_t>(b.word[k]); }
template <class T = void>
inline T *arg_ptr(const ServiceBlock &b, int k) {
    return reinterpret_cast<T *>(static_cast<intptr_t>(b.word[k]));
}
inline const char *arg_text(const ServiceBlock &b, int k) { return arg_ptr<const char>(b, k); }
inline void answer(ServiceBlock &b, int32_t value) { b.word[0] = value; }
inline void answer_address(ServiceBlock &b, const void *p) {
    b.word[0] = static_cast<HostWord>(reinterpret_cast<intptr_t>(p));
}
// Writes an out int, ignoring a null address.
inline void put_out(const ServiceBlock &b, int k, int32_t value) {
    if (auto *p = arg_ptr<int32_t>(b, k)) *p = value;
}

} // namespace tolvan
