#include "security/secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace korvane::security {

namespace {

// Interactive limits keep a sign-in well under a second on a small server.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

std::string to_hex(const unsigned char* bytes, std::size_t size) {
  std::vector<char> text(size * 2 + 1);
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  return std::string(text.data(), size * 2);
}

}  // namespace

void initialize() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::string hash_password(const std::string& password) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return hash;
}

bool verify_password(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_dummy(const std::string& password) {
  static const std::string dummy = hash_password(random_password(24));
  verify_password(dummy, password);
}

std::string new_token() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return to_hex(bytes, sizeof bytes);
}

std::string token_digest(const std::string& token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return to_hex(digest, sizeof digest);
}

std::string random_password(std::size_t length) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
  std::string password;
  password.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    password.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return password;
}

}  // namespace korvane::security
