#include "security/secrets.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace korvane::security {

namespace {

// Interactive limits keep a sign-in well under a second on a small server.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// Each Argon2id run takes kMemLimit bytes; at most this many run at once so
// that a burst of sign-ins cannot exhaust the memory of a small server.
constexpr int kMaxConcurrentHashes = 4;

class HashingGate {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [this] { return running_ < kMaxConcurrentHashes; });
    ++running_;
  }
  void leave() {
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    free_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  int running_ = 0;
};

// Holds one place in the gate for the life of a hashing operation.
class GatePass {
 public:
  GatePass() { gate().enter(); }
  ~GatePass() { gate().leave(); }
  GatePass(const GatePass&) = delete;
  GatePass& operator=(const GatePass&) = delete;

 private:
  static HashingGate& gate() {
    static HashingGate instance;
    return instance;
  }
};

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
  GatePass pass;
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return hash;
}

bool verify_password(const std::string& hash, const std::string& password) {
  GatePass pass;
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
