// A real service on a free localhost port, with a throwaway data folder, a
// small web folder and a clock the test moves by hand.
#pragma once

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "api/service_context.h"
#include "http/http_server.h"
#include "storage/sqlite_store.h"

namespace korvane::testing {

inline constexpr const char* kInviteCode = "TEST-INVITE";
inline constexpr std::int64_t kStartTime = 1800000000;  // 2027-01-15T08:00:00Z

// The whole content of a file, or an empty text when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A temporary folder removed with everything in it on destruction.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Options of the service under test; fixtures override to change them.
  virtual ServiceOptions make_options();

  void advance_clock(std::int64_t seconds) { now_ += seconds; }
  int port() const { return server_->port(); }

  httplib::Result get(const std::string& path, const std::string& token = "");
  httplib::Result post_json(const std::string& path, const nlohmann::json& body,
                            const std::string& token = "");
  httplib::Result post_raw(const std::string& path, const std::string& body,
                           const std::string& token = "");
  httplib::Result put_json(const std::string& path, const nlohmann::json& body,
                           const std::string& token = "");
  httplib::Result del(const std::string& path, const std::string& token = "");
  // Any method with extra headers, for the cases the helpers above do not cover.
  httplib::Result send(const std::string& method, const std::string& path,
                       const httplib::Headers& headers = {}, const std::string& body = "");
  httplib::Result upload_logo(const std::string& bytes, const std::string& filename,
                              const std::string& token);

  // Signs in and returns the token; fails the test when sign-in fails.
  std::string login(const std::string& username, const std::string& password);
  std::string admin_token() { return login("admin", admin_password_); }
  // Creates a member directly in the store and returns its id.
  std::int64_t add_member(const std::string& username, const std::string& password = "secret123");

  static nlohmann::json json_of(const httplib::Result& result);
  static std::string detail_of(const httplib::Result& result);

  TemporaryFolder folder_;
  std::filesystem::path data_dir_;
  std::filesystem::path web_dir_;
  std::string admin_password_;
  std::unique_ptr<SqliteStore> store_;

 private:
  httplib::Headers auth_headers(const std::string& token) const;

  std::atomic<std::int64_t> now_{kStartTime};
  std::unique_ptr<ServiceContext> context_;
  std::unique_ptr<HttpServer> server_;
  std::thread serving_;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace korvane::testing
