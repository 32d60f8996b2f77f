#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::files {

// Seeded 64-bit FNV-1a with a final avalanche step. The file-table generator and
// the run-time lookup must agree on it bit for bit, so both include this header.
constexpr std::uint64_t seededHash(std::uint64_t seed, std::string_view key) {
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (unsigned char byte : key) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ULL;
  hash ^= hash >> 33;
  return hash;
}

// Hash-and-displace: the seed-0 hash picks a bucket; the bucket's displacement
// either names the slot directly (negative: -slot - 1) or is the seed whose hash
// places every key of the bucket in a distinct slot.
constexpr std::size_t perfectHashSlot(const std::int32_t* displacements, std::size_t size,
                                      std::string_view key) {
  const std::int32_t displacement = displacements[seededHash(0, key) % size];
  if (displacement < 0) return static_cast<std::size_t>(-(displacement + 1));
  return seededHash(static_cast<std::uint64_t>(displacement), key) % size;
}

}  // namespace korvane::files
