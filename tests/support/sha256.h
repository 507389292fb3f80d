// SHA-256 of a byte buffer as 64 hex digits: the digest of pictures compared against goldens.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

std::string Sha256Hex(const void* data, size_t n);
// The pixels as little-endian ARGB words, row by row.
inline std::string Sha256Hex(const std::vector<uint32_t>& px) { return Sha256Hex(px.data(), px.size() * 4); }

}  // namespace testutil
