// Password hashing and random secrets, all from libsodium.
#pragma once

#include <cstddef>
#include <string>

namespace korvane::security {

// Initialises libsodium; throws when the library cannot be used.
void initialize();

// An Argon2id hash string that embeds its salt and cost parameters.
std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// Spends about the time of a real verification, so that an unknown user name
// cannot be told from a wrong password by the answer's delay.
void verify_against_dummy(const std::string& password);

// A new bearer token: 32 random bytes as 64 hexadecimal digits.
std::string new_token();
// The digest stored in place of a token (BLAKE2b-256, hexadecimal).
std::string token_digest(const std::string& token);

// A random password of `length` characters from the base32 alphabet.
std::string random_password(std::size_t length);

}  // namespace korvane::security
