// The host's memory: two allocate-by-size services (320/321 and 322/323), every block tracked
// with its size, pool and a sequence number, so that a test or a run can be told to fail the
// Nth request (or every request from the Nth on), a release of an address the host never
// gave is reported instead of crashing, and every block still held is reported at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvan {

class Pools {
public:
    struct Block {
        int pool = 0;          // 1 for 320/321, 2 for 322/323
        size_t bytes = 0;
        uint64_t number = 0;   // 1 for the first block the host gave, and so on
    };

    Pools();
    ~Pools();
    Pools(const Pools &) = delete;
    Pools &operator=(const Pools &) = delete;

    // A new block of `bytes` (0 granted as a block of its own), or null when the request is
    // to fail or `bytes` is negative. Requests of both pools are counted together.
    void *allocate(int pool, int64_t bytes);
    // Releases a block of that pool; false (and nothing freed) for an address it never gave,
    // one released already, or one of the other pool.
    bool release(int pool, void *address, std::string *problem);

    // Fail request number `nth` (1 = the next first request), and with `and_after` every one
    // after it too. 0 turns failing off.
    void fail_from(uint64_t nth, bool and_after);
    uint64_t requests() const { return requests_; }

    size_t held() const { return blocks_.size(); }
    // The block that starts at `address`, or null.
    const Block *find(const void *address) const;
    // Every block still held, in the order the host gave them.
    std::vector<Block> held_blocks() const;

private:
    std::unordered_map<uintptr_t, Block> blocks_;
    // Addresses released and not given again, with the number of the block they held, so a
    // second release can be told from an address the host never gave.
    std::unordered_map<uintptr_t, uint64_t> released_;
    uint64_t requests_ = 0, given_ = 0, fail_at_ = 0;
    bool fail_after_ = false;
};

}  // namespace tolvan
