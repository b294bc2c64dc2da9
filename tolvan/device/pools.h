// The host's memory: two allocate-by-size services (320/321 and 322/323), every block tracked
// with its size, pool and a sequence number, so that a test or a run can be told to fail the
// Nth request (or every request from the Nth on), a release of an address the host never
// gave is reported instead of crashing, and every block still held is reported at the end.
//
// A request and a release cost a small constant however many blocks are held: the blocks are
// found in an open-addressing table keyed by address, and a released small block is kept on a
// list of its size class, linked through the block itself, for the next request of that
// class. Under AddressSanitizer every block is a malloc of its exact size instead, so an
// overrun or a use after release is still reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

class Pools {
public:
    struct Block {
        int pool = 0;          // 1 for 320/321, 2 for 322/323; 0 once released
        size_t bytes = 0;
        uint64_t number = 0;   // 1 for the first block the host gave, and so on
    };

    Pools();
    ~Pools();
    Pools(const Pools &) = delete;
    Pools &operator=(const Pools &) = delete;

    // A new block of `bytes` from `pool` (1 or 2), 0 granted as a block of its own, or null
    // when the request is to fail or `bytes` is negative. Requests of both pools are counted
    // together.
    void *allocate(int pool, int64_t bytes);
    // Releases a block of that pool; false (and nothing freed) for an address it never gave,
    // one released already, or one of the other pool.
    bool release(int pool, void *address, std::string *problem);

    // Fail request number `nth` (1 = the next first request), and with `and_after` every one
    // after it too. 0 turns failing off.
    void fail_from(uint64_t nth, bool and_after);
    uint64_t requests() const { return requests_; }

    size_t held() const { return held_; }
    // The block that starts at `address`, or null; valid until the next allocate or release.
    const Block *find(const void *address) const;
    // Every block still held, in the order the host gave them.
    std::vector<Block> held_blocks() const;

private:
    // One entry per address the host gave: held, or released and not given again (so that a
    // second release can be told from an address the host never gave).
    struct Slot {
        uintptr_t address = 0;  // 0: empty
        Block block;            // block.pool is 0 while the address is released
    };
    // A released block kept for reuse: the list runs through the blocks themselves, and each
    // names its own entry in the table, so that giving it again needs no search.
    struct Kept {
        Kept *next;
        size_t slot;
    };

    size_t slot_of(uintptr_t address) const;
    void *allocate_new(int pool, int64_t bytes);
    bool refuse(const void *address, std::string *problem) const;
    bool fails_now();
    void record(uintptr_t address, const Block &block);
    void grow();
    void *take(size_t bytes);
    void give_back(void *p, size_t bytes, size_t slot);

    std::vector<Slot> slots_;        // power-of-two size, at most half full
    unsigned shift_ = 0;             // the hash's top bits that index slots_
    std::vector<Kept *> kept_;       // the released blocks of each size class
    size_t held_ = 0, used_ = 0;     // slots held; slots held or released
    uint64_t requests_ = 0, given_ = 0;
    uint64_t fail_at_ = 0;           // the request to fail (0: none)
    uint64_t next_check_;            // the first request that must look at fail_at_
    bool fail_after_ = false;
};

}  // namespace tolvan
