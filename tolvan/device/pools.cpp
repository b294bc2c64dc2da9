#include "tolvan/device/pools.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>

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

// Small blocks are kept by size class: 16-byte steps up to 4 KiB. A class's block has room
// for the link of a kept block.
constexpr size_t kClassStep = 16;
constexpr size_t kLargestKept = 4096;
constexpr size_t kFirstSlots = 1024;
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

size_t size_class(size_t bytes) { return (bytes + kClassStep - 1) / kClassStep; }

// Multiplicative hashing: the top bits of address × the golden ratio pick the slot.
constexpr unsigned kHashBits = std::numeric_limits<uintptr_t>::digits;
constexpr uintptr_t kGolden = kHashBits == 64 ? static_cast<uintptr_t>(0x9E3779B97F4A7C15ull)
                                              : static_cast<uintptr_t>(0x9E3779B9u);

unsigned shift_for(size_t slots) { return kHashBits - unsigned(std::countr_zero(slots)); }

}  // namespace

Pools::Pools()
    : slots_(kFirstSlots), shift_(shift_for(kFirstSlots)),
      kept_(size_class(kLargestKept) + 1, nullptr), next_check_(kNever) {
    static_assert(sizeof(Kept) <= kClassStep, "a kept block holds its link");
}

Pools::~Pools() {
    for (Slot &s : slots_)
        if (s.block.pool) std::free(reinterpret_cast<void *>(s.address));
    for (Kept *k : kept_)
        while (k) {
            Kept *next = k->next;
            std::free(k);
            k = next;
        }
}

void Pools::fail_from(uint64_t nth, bool and_after) {
    fail_at_ = nth ? requests_ + nth : 0;
    fail_after_ = and_after;
    next_check_ = nth ? fail_at_ : kNever;
}

// Whether the request just counted fails; asked only from the request next_check_ names on.
bool Pools::fails_now() {
    if (requests_ == fail_at_) {
        if (!fail_after_) next_check_ = kNever;
        return true;
    }
    return fail_after_ && requests_ > fail_at_;
}

// ---- Requests and releases ---------------------------------------------------------------
// The common case, a block of a kept class given again and a held block released, touches
// one list head, the block and its entry, and nothing else.

void *Pools::allocate(int pool, int64_t bytes) {
    if (++requests_ >= next_check_ && fails_now()) return nullptr;
    if (bytes <= 0 || size_t(bytes) > kLargestKept) return allocate_new(pool, bytes);
    Kept *&list = kept_[size_class(size_t(bytes))];
    Kept *k = list;
    if (!k) return allocate_new(pool, bytes);
    list = k->next;
    slots_[k->slot].block = Block{pool, size_t(bytes), ++given_};
    ++held_;
    return k;
}

void *Pools::allocate_new(int pool, int64_t bytes) {
    if (bytes < 0) return nullptr;
    void *p = take(size_t(bytes));
    if (!p) return nullptr;
    record(reinterpret_cast<uintptr_t>(p), Block{pool, size_t(bytes), ++given_});
    return p;
}

bool Pools::release(int pool, void *address, std::string *problem) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const size_t i = slot_of(a);
    Slot &s = slots_[i];
    if (!a || s.address != a || s.block.pool != pool) return refuse(address, problem);
    s.block.pool = 0;  // the entry stays, so a second release is recognised
    --held_;
    give_back(address, s.block.bytes, i);
    return true;
}

bool Pools::refuse(const void *address, std::string *problem) const {
    if (!problem) return false;
    const Slot &s = slots_[slot_of(reinterpret_cast<uintptr_t>(address))];
    if (!address)
        *problem = "a null address";
    else if (!s.address)
        *problem = "an address the host never gave";
    else if (!s.block.pool)
        *problem = "block " + std::to_string(s.block.number) + ", released already";
    else
        *problem = "block " + std::to_string(s.block.number) + " of pool " +
                   std::to_string(s.block.pool);
    return false;
}

const Pools::Block *Pools::find(const void *address) const {
    if (!address) return nullptr;
    const Slot &s = slots_[slot_of(reinterpret_cast<uintptr_t>(address))];
    return s.block.pool ? &s.block : nullptr;
}

std::vector<Pools::Block> Pools::held_blocks() const {
    std::vector<Block> out;
    out.reserve(held_);
    for (const Slot &s : slots_)
        if (s.block.pool) out.push_back(s.block);
    std::sort(out.begin(), out.end(),
              [](const Block &a, const Block &b) { return a.number < b.number; });
    return out;
}

// ---- Blocks ----------------------------------------------------------------------------

// A new block of at least `bytes`: of its class's size, so that once released it can serve
// any later request of the class.
void *Pools::take(size_t bytes) {
    if (kExactBlocks || bytes > kLargestKept) return std::malloc(bytes == 0 ? 1 : bytes);
    return std::malloc(size_class(bytes == 0 ? 1 : bytes) * kClassStep);
}

void Pools::give_back(void *p, size_t bytes, size_t slot) {
    if (kExactBlocks || bytes > kLargestKept) return std::free(p);
    Kept *&list = kept_[size_class(bytes == 0 ? 1 : bytes)];
    list = new (p) Kept{list, slot};
}

// ---- The address table: linear probing, at most half full -------------------------------
// Entries are never removed: a released address keeps its entry until it is given again,
// which the kept blocks and the C library's own reuse make the common case.

// The slot holding `address`, or the empty slot where it would go.
size_t Pools::slot_of(uintptr_t address) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(((address >> 4) * kGolden) >> shift_);
    while (slots_[i].address && slots_[i].address != address) i = (i + 1) & mask;
    return i;
}

void Pools::record(uintptr_t address, const Block &block) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot &s = slots_[slot_of(address)];
    if (!s.address) ++used_;
    s = Slot{address, block};
    ++held_;
}

// Twice the slots; every entry moves, so every kept block learns its entry's new place.
void Pools::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    shift_ = shift_for(slots_.size());
    for (const Slot &s : old)
        if (s.address) slots_[slot_of(s.address)] = s;
    for (Kept *k : kept_)
        for (; k; k = k->next) k->slot = slot_of(reinterpret_cast<uintptr_t>(k));
}

}  // namespace tolvan
