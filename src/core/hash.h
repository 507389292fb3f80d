// The one 64-bit FNV-1a of the program: the world's digest of headless runs, the hashes of
// frames and the stamps that tell whether a list needs its repairs again.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t FNV1A64_START = 14695981039346656037ull;  // the offset basis
constexpr uint64_t FNV1A64_PRIME = 1099511628211ull;

// The hash of n bytes at p, continued from h (FNV1A64_START begins a new one).
inline uint64_t Fnv1a64(const void* p, size_t n, uint64_t h = FNV1A64_START) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * FNV1A64_PRIME;
    return h;
}
