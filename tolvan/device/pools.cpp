#include "tolvan/device/pools.h"

#include <algorithm>
#include <bit>

namespace tolvan {
namespace {

constexpr size_t kFirstSlots = 1024;
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

unsigned shift_for(size_t slots) {
    return unsigned(std::numeric_limits<uintptr_t>::digits - std::countr_zero(slots));
}

} // namespace

Pools::Pools()
    : slots_(kFirstSlots), mask_(kFirstSlots - 1), shift_(shift_for(kFirstSlots)),
      next_check_(kNever) {}

// Small blocks, held or kept, go with their chunks; only the C library's own are freed alone.
Pools::~Pools() {
    for (Slot &s : slots_)
        if (s.pool && (kExactBlocks || s.bytes > kLargestKept))
            std::free(reinterpret_cast<void *>(s.address));
    for (void *chunk : chunks_) std::free(chunk);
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

void *Pools::allocate_counted(int pool, int64_t bytes) {
    void *p = nullptr;
    if (requests_ < next_check_ || !fails_now()) {
        p = reuse(pool, bytes);
        if (!p && bytes >= 0 && bytes <= std::numeric_limits<uint32_t>::max()) {
            p = take(size_t(bytes));
            if (p) record(reinterpret_cast<uintptr_t>(p), uint32_t(bytes), pool);
        }
    }
    if (!p) ++refused_;
    return p;
}

// A new block of at least `bytes`: a small one of its class's size, so that once released it
// can serve any later request of the class.
void *Pools::take(size_t bytes) {
    if (kExactBlocks || bytes > kLargestKept) return std::malloc(bytes == 0 ? 1 : bytes);
    return cut(class_bytes(size_class(bytes)));
}

// The next `bytes` of the last chunk, or of a new one when it has not that many left.
void *Pools::cut(size_t bytes) {
    if (size_t(cut_end_ - cut_at_) < bytes) {
        char *chunk = static_cast<char *>(std::malloc(kChunkBytes));
        if (!chunk) return nullptr;
        chunks_.push_back(chunk);
        cut_at_ = chunk;
        cut_end_ = chunk + kChunkBytes;
    }
    void *p = cut_at_;
    cut_at_ += bytes;
    return p;
}

Pools::Block Pools::block_of(size_t slot) const {
    return {slots_[slot].pool, slots_[slot].bytes, slots_[slot].number};
}

std::string Pools::refusal(const void *address) const {
    const size_t i = slot_of(reinterpret_cast<uintptr_t>(address));
    const std::string block = "block " + std::to_string(slots_[i].number);
    if (!address) return "a null address";
    if (!slots_[i].address) return "an address the host never gave";
    if (!slots_[i].pool) return block + ", released already";
    return block + " of pool " + std::to_string(slots_[i].pool);
}

const Pools::Block *Pools::find(const void *address) const {
    if (!address) return nullptr;
    const size_t i = slot_of(reinterpret_cast<uintptr_t>(address));
    if (!slots_[i].pool) return nullptr;
    found_ = block_of(i);
    return &found_;
}

size_t Pools::held() const {
    return size_t(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot &s) { return s.pool != 0; }));
}

std::vector<Pools::Block> Pools::held_blocks() const {
    std::vector<Block> out;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].pool) out.push_back(block_of(i));
    std::sort(out.begin(), out.end(),
              [](const Block &a, const Block &b) { return a.number < b.number; });
    return out;
}

// ---- The address table: linear probing, at most half full -------------------------------
// Entries are never removed: a released address keeps its entry until it is given again,
// which the kept blocks and the C library's own reuse make the common case.

void Pools::record(uintptr_t address, uint32_t bytes, int pool) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const size_t i = slot_of(address);
    if (!slots_[i].address) ++used_;
    slots_[i] = Slot{address, requests_ - refused_, bytes, pool};
}

// Twice the slots; every entry moves, so every kept block learns its entry's new place.
void Pools::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    shift_ = shift_for(slots_.size());
    for (const Slot &s : old)
        if (s.address) slots_[slot_of(s.address)] = s;
    for (Kept *k : kept_)
        for (; k; k = k->next) k->slot = slot_of(reinterpret_cast<uintptr_t>(k));
}

} // namespace tolvan
