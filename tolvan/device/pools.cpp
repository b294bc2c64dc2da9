#include "tolvan/device/pools.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVAN_EXACT_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAN_EXACT_BLOCKS 1
#endif
#endif

namespace tolvan {
namespace {

#ifdef TOLVAN_EXACT_BLOCKS
constexpr bool kExactBlocks = true;
#else
constexpr bool kExactBlocks = false;
#endif

// Small blocks are kept by size class: 16-byte steps up to 4 KiB, at most this many each.
constexpr size_t kClassStep = 16;
constexpr size_t kLargestKept = 4096;
constexpr size_t kKeptPerClass = 1024;

size_t size_class(size_t bytes) { return (bytes + kClassStep - 1) / kClassStep; }

}  // namespace

Pools::Pools() : slots_(1024), free_(size_class(kLargestKept) + 1) {}

Pools::~Pools() {
    for (Slot &s : slots_)
        if (s.held) std::free(reinterpret_cast<void *>(s.address));
    for (auto &list : free_)
        for (void *p : list) std::free(p);
}

void Pools::fail_from(uint64_t nth, bool and_after) {
    fail_at_ = nth ? requests_ + nth : 0;
    fail_after_ = and_after;
}

// ---- Blocks ----------------------------------------------------------------------------

// A block of at least `bytes`: a kept one of its class, else a new one of the class's size,
// so that it can serve any later request of the class.
void *Pools::take(size_t bytes) {
    if (kExactBlocks || bytes > kLargestKept) return std::malloc(bytes == 0 ? 1 : bytes);
    size_t c = size_class(bytes == 0 ? 1 : bytes);
    if (!free_[c].empty()) {
        void *p = free_[c].back();
        free_[c].pop_back();
        return p;
    }
    return std::malloc(c * kClassStep);
}

void Pools::give_back(void *p, size_t bytes) {
    if (kExactBlocks || bytes > kLargestKept) return std::free(p);
    auto &list = free_[size_class(bytes == 0 ? 1 : bytes)];
    if (list.size() >= kKeptPerClass) return std::free(p);
    list.push_back(p);
}

void *Pools::allocate(int pool, int64_t bytes) {
    ++requests_;
    if (fail_at_ && (requests_ == fail_at_ || (fail_after_ && requests_ > fail_at_)))
        return nullptr;
    if (bytes < 0) return nullptr;
    void *p = take(static_cast<size_t>(bytes));
    if (!p) return nullptr;
    record(reinterpret_cast<uintptr_t>(p), Block{pool, size_t(bytes), ++given_});
    return p;
}

bool Pools::release(int pool, void *address, std::string *problem) {
    Slot *s = address ? &slots_[slot_of(reinterpret_cast<uintptr_t>(address))] : nullptr;
    if (!s || !s->held) {
        if (!problem) return false;
        if (!address)
            *problem = "a null address";
        else if (s->address)
            *problem = "block " + std::to_string(s->block.number) + ", released already";
        else
            *problem = "an address the host never gave";
        return false;
    }
    if (s->block.pool != pool) {
        if (problem)
            *problem = "block " + std::to_string(s->block.number) + " of pool " +
                       std::to_string(s->block.pool);
        return false;
    }
    s->held = false;  // the entry stays, so a second release is recognised
    --held_;
    give_back(address, s->block.bytes);
    return true;
}

const Pools::Block *Pools::find(const void *address) const {
    if (!address) return nullptr;
    const Slot &s = slots_[slot_of(reinterpret_cast<uintptr_t>(address))];
    return s.held ? &s.block : nullptr;
}

std::vector<Pools::Block> Pools::held_blocks() const {
    std::vector<Block> out;
    out.reserve(held_);
    for (const Slot &s : slots_)
        if (s.held) out.push_back(s.block);
    std::sort(out.begin(), out.end(),
              [](const Block &a, const Block &b) { return a.number < b.number; });
    return out;
}

// ---- The address table: linear probing, at most half full -------------------------------
// Entries are never removed: a released address keeps its entry until it is given again,
// which the kept blocks and the C library's own reuse make the common case.

namespace {
size_t home(uintptr_t address, size_t mask) {
    uint64_t h = uint64_t(address >> 4) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & mask;
}
}  // namespace

// The slot holding `address`, or the empty slot where it would go.
size_t Pools::slot_of(uintptr_t address) const {
    size_t mask = slots_.size() - 1;
    size_t i = home(address, mask);
    while (slots_[i].address && slots_[i].address != address) i = (i + 1) & mask;
    return i;
}

void Pools::record(uintptr_t address, const Block &block) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot &s = slots_[slot_of(address)];
    if (!s.address) ++used_;
    s = Slot{address, true, block};
    ++held_;
}

void Pools::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot &s : old)
        if (s.address) slots_[slot_of(s.address)] = s;
}

}  // namespace tolvan
