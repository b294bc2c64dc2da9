// The host's memory: two allocate-by-size services (320/321 and 322/323), every block tracked
// with its size, pool and a sequence number, so that a test or a run can be told to fail the
// Nth request (or every request from the Nth on), a release of an address the host never
// gave is reported instead of crashing, and every block still held is reported at the end.
//
// A request and a release cost a small constant however many blocks are held: the blocks are
// found in an open-addressing table keyed by address, and a released small block is kept on a
// list of its size class, linked through the block itself, for the next request of that
// class. Small blocks are cut one after another from chunks of the pools' own, with no
// header between them, so that blocks asked for together lie together (a matrix's rows fill
// the fewest cache lines). Under AddressSanitizer every block is a malloc of its exact size
// instead, so an overrun or a use after release is still reported.
//
// The common request (a block of a kept class) and release are written here, to be inlined
// into the services; everything else is in pools.cpp.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVAN_EXACT_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAN_EXACT_BLOCKS 1
#endif
#endif

namespace tolvan {

class Pools {
public:
    struct Block {
        int pool = 0; // 1 for 320/321, 2 for 322/323; 0 once released
        size_t bytes = 0;
        uint64_t number = 0; // 1 for the first block the host gave, and so on
    };

    Pools();
    ~Pools();
    Pools(const Pools &) = delete;
    Pools &operator=(const Pools &) = delete;

    // A new block of `bytes` from `pool` (1 or 2), 0 granted as a block of its own, or null
    // when the request is to fail or `bytes` is negative or beyond 32 bits. Requests of both
    // pools are counted together.
    void *allocate(int pool, int64_t bytes);
    // Releases a block of that pool; false (and nothing freed) for an address it never gave,
    // one released already, or one of the other pool.
    bool release(int pool, void *address);
    // Why a release of `address` was refused: "an address the host never gave", ...
    std::string refusal(const void *address) const;
    // A release that says why it was refused in *problem (when not null).
    bool release(int pool, void *address, std::string *problem) {
        if (release(pool, address)) return true;
        if (problem) *problem = refusal(address);
        return false;
    }

    // Fail request number `nth` (1 = the next first request), and with `and_after` every one
    // after it too. 0 turns failing off.
    void fail_from(uint64_t nth, bool and_after);
    uint64_t requests() const { return requests_; }

    size_t held() const; // counted on asking: a request and a release keep no count of it
    // The block that starts at `address`, or null; valid until the next call of find.
    const Block *find(const void *address) const;
    // Every block still held, in the order the host gave them.
    std::vector<Block> held_blocks() const;

private:
#ifdef TOLVAN_EXACT_BLOCKS
    static constexpr bool kExactBlocks = true;
#else
    static constexpr bool kExactBlocks = false;
#endif
    // Small blocks are kept by size class: 8-byte steps (the alignment of a double) up to
    // 16 KiB (a matrix of 512 rows has a pointer array of just over 4 KiB). Class 0 holds the
    // blocks of zero bytes.
    static constexpr size_t kClassStep = 8;
    static constexpr size_t kLargestKept = 16384;
    static constexpr size_t kClasses = kLargestKept / kClassStep + 1;
    static constexpr size_t kChunkBytes = 64 * 1024;
    static size_t size_class(size_t bytes) { return (bytes + kClassStep - 1) / kClassStep; }

    // One entry per address the host gave: held, or released and not given again (so that a
    // second release can be told from an address the host never gave).
    struct Slot {
        uintptr_t address = 0; // 0: empty
        uint64_t number = 0;
        uint32_t bytes = 0;
        int32_t pool = 0; // 0 while the address is released
    };
    // A released block kept for reuse: the list runs through the blocks themselves, and each
    // names its own entry in the table, so that giving it again needs no search.
    struct Kept {
        Kept *next;
        size_t slot;
    };
    // The bytes a block of class c takes in a chunk: room for its link once released.
    static size_t class_bytes(size_t c) {
        return c * kClassStep < sizeof(Kept) ? sizeof(Kept) : c * kClassStep;
    }
    static_assert(sizeof(Kept) % kClassStep == 0, "blocks cut from a chunk stay aligned");

    // The slot holding `address`, or the empty slot where it would go: multiplicative
    // hashing (the top bits of the address times the golden ratio), then linear probing.
    // The common case, the address in its home slot, goes straight through.
    size_t slot_of(uintptr_t address) const {
        const size_t home = static_cast<size_t>(((address >> 3) * kGolden) >> shift_);
        if (slots_[home].address == address) [[likely]]
            return home;
        size_t i = home;
        while (slots_[i].address && slots_[i].address != address) i = (i + 1) & mask_;
        return i;
    }
    static constexpr uintptr_t kGolden = std::numeric_limits<uintptr_t>::digits == 64
                                             ? static_cast<uintptr_t>(0x9E3779B97F4A7C15ull)
                                             : static_cast<uintptr_t>(0x9E3779B9u);

    // A kept block of the class given again, or null when the class has none.
    void *reuse(int pool, int64_t bytes);
    // The rare ways, kept out of the common one: a request (already counted) that may have to
    // fail, or that no kept block serves.
    [[gnu::noinline]] void *allocate_counted(int pool, int64_t bytes);
    bool fails_now();
    void record(uintptr_t address, uint32_t bytes, int pool);
    Block block_of(size_t slot) const;
    void grow();
    void *take(size_t bytes);
    void *cut(size_t bytes);

    std::vector<Slot> slots_;             // power-of-two size, at most half full
    size_t mask_ = 0;                     // slots_.size() - 1
    unsigned shift_ = 0;                  // the bits of a hash that do not index slots_
    std::array<Kept *, kClasses> kept_{}; // the released blocks of each size class
    mutable Block found_;                 // what find gives
    std::vector<void *> chunks_;          // where small blocks are cut from, the last one first
    char *cut_at_ = nullptr, *cut_end_ = nullptr; // what is left of the last chunk
    size_t used_ = 0;                             // slots held or released
    // Requests so far, and those that gave no block: the number of a block given is the one
    // count less the other.
    uint64_t requests_ = 0, refused_ = 0;
    uint64_t fail_at_ = 0; // the request to fail (0: none)
    uint64_t next_check_;  // the first request that must look at fail_at_
    bool fail_after_ = false;
};

// ---- The common request and release ------------------------------------------------------
// A block of a kept class given again and a held block released touch one list head, the
// block and its entry, and nothing else.

// The request is counted first; one comparison tells whether it must look at the failure to
// come, which allocate_counted does.
inline void *Pools::allocate(int pool, int64_t bytes) {
    if (++requests_ < next_check_)
        if (void *p = reuse(pool, bytes)) return p;
    return allocate_counted(pool, bytes);
}

inline void *Pools::reuse(int pool, int64_t bytes) {
    if (static_cast<uint64_t>(bytes) > kLargestKept) return nullptr;
    Kept *&list = kept_[size_class(static_cast<size_t>(bytes))];
    Kept *k = list;
    if (!k) return nullptr;
    list = k->next;
    slots_[k->slot] = Slot{reinterpret_cast<uintptr_t>(k), requests_ - refused_,
                           static_cast<uint32_t>(bytes), pool};
    return k;
}

// A null address finds an empty slot, whose pool is 0: refused like any address not held.
inline bool Pools::release(int pool, void *address) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const size_t i = slot_of(a);
    Slot &s = slots_[i];
    if (s.address != a || s.pool != pool) [[unlikely]]
        return false;
    s.pool = 0; // the entry stays, so a second release is recognised
    if (kExactBlocks || s.bytes > kLargestKept) {
        std::free(address);
    } else {
        Kept *&list = kept_[size_class(s.bytes)];
        list = new (address) Kept{list, i};
    }
    return true;
}

} // namespace tolvan
