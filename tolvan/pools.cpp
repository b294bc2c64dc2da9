/*
 * Backs each granted request with its own malloc and tracks it by address in one of two maps:
 * blocks_ while it is held, released_ once it is given back. An address is never in both, since
 * release moves it over and allocate takes it out again when malloc reuses it. Two counters run
 * apart: requests_ counts each attempt and drives the planned failures, while given_ numbers just
 * the granted blocks.
 */
#include "pools.h"

#include <algorithm>
#include <cstdlib>

namespace tolvan {

Pools::Pools() { blocks_.reserve(4096); }

Pools::~Pools() {
    for (auto &[address, block] : blocks_) std::free(reinterpret_cast<void *>(address));
}

void Pools::fail_from(uint64_t nth, bool and_after) {
    // Stored as an absolute request number: after 5 requests, an nth of 1 gives 6, the next one. 0
    // can stand for off because allocate counts before it compares.
    fail_at_ = nth ? requests_ + nth : 0;
    fail_after_ = and_after;
}

void *Pools::allocate(int pool, int64_t bytes) {
    ++requests_;
    if (fail_at_ && (requests_ == fail_at_ || (fail_after_ && requests_ > fail_at_)))
        return nullptr;
    if (bytes < 0) return nullptr;
    // Each block is a malloc of its own: the sanitizers then see every overrun and every use
    // after release exactly as they would in the module's own heap.
    void *p = std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes));
    if (!p) return nullptr;
    blocks_.emplace(reinterpret_cast<uintptr_t>(p), Block{pool, size_t(bytes), ++given_});
    released_.erase(reinterpret_cast<uintptr_t>(p));
    return p;
}

bool Pools::release(int pool, void *address, std::string *problem) {
    const auto key = reinterpret_cast<uintptr_t>(address);
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        if (!problem) return false;
        auto gone = released_.find(key);
        *problem = !address               ? "a null address"
                   : gone != released_.end() ? "block " + std::to_string(gone->second) +
                                                   ", released already"
                                             : std::string("an address the host never gave");
        return false;
    }
    // A block of the other pool stays held, so a later release with the right pool still works.
    if (it->second.pool != pool) {
        if (problem)
            *problem = "block " + std::to_string(it->second.number) + " of pool " +
                       std::to_string(it->second.pool);
        return false;
    }
    // The number is copied out before erase ends the life of the entry.
    released_[key] = it->second.number;
    std::free(address);
    blocks_.erase(it);
    return true;
}

const Pools::Block *Pools::find(const void *address) const {
    auto it = blocks_.find(reinterpret_cast<uintptr_t>(address));
    return it == blocks_.end() ? nullptr : &it->second;
}

std::vector<Pools::Block> Pools::held_blocks() const {
    std::vector<Block> out;
    out.reserve(blocks_.size());
    for (auto &[address, block] : blocks_) out.push_back(block);
    std::sort(out.begin(), out.end(),
              [](const Block &a, const Block &b) { return a.number < b.number; });
    return out;
}

}  // namespace tolvan
