// A fixture over the shared area: the host fills it with a pattern that follows the offset,
// the test calls a routine, and the diff against the copy taken before shows every byte the
// call wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "settings/settings.h"
#include "tolvan/seam/test_host.h"

struct Span {
    uint32_t offset, bytes;
};

class AreaTest : public ::testing::Test {
protected:
    tolvan::TestHost host;
    std::vector<uint8_t> before;

    void SetUp() override {
        lib_sharedarea = host.host().shared_area();
        host.fill_shared(tolvan::kSharedRamp);
        mark();
    }
    void TearDown() override { lib_sharedarea = nullptr; }

    uint8_t *area() { return host.host().shared_area(); }
    // Takes the copy that later diffs compare against.
    void mark() {
        before = host.shared();
        host.clear_calls();
    }

    // What the host itself writes, before the copy is taken.
    void put(uint32_t offset, int32_t v) {
        std::memcpy(area() + offset, &v, 4);
        mark();
    }
    void put_bytes(uint32_t offset, const void *p, size_t n) {
        std::memcpy(area() + offset, p, n);
        mark();
    }
    int32_t word(uint32_t offset) {
        int32_t v;
        std::memcpy(&v, area() + offset, 4);
        return v;
    }
    std::string text(uint32_t offset) { return reinterpret_cast<const char *>(area() + offset); }

    // Offsets written since mark() that lie outside every allowed span.
    std::vector<uint32_t> written_outside(std::vector<Span> allowed = {}) {
        std::vector<uint8_t> now = host.shared();
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < now.size(); ++i) {
            bool inside = false;
            for (auto s : allowed) inside |= i >= s.offset && i < s.offset + s.bytes;
            if (!inside && now[i] != before[i]) out.push_back(i);
        }
        return out;
    }
    // Whether every byte of a span still holds what it held at mark().
    bool unchanged(Span s) {
        return std::memcmp(area() + s.offset, before.data() + s.offset, s.bytes) == 0;
    }
};

#define EXPECT_WROTE_ONLY(...) EXPECT_EQ(written_outside({__VA_ARGS__}), std::vector<uint32_t>{})
#define EXPECT_WROTE_NOTHING() EXPECT_EQ(written_outside(), std::vector<uint32_t>{})
