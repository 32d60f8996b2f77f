/*
 * Implements the shared test pieces: a self-removing temporary folder, a whole-file reader and the
 * ServiceTest fixture. SetUp writes a small web folder, prepares the data folder, opens the SQLite
 * store, creates the first administrator and keeps its password. It then builds the service
 * context from make_options and an HTTP server on a free localhost port, and serves it on its own
 * thread. Requests go through one httplib client, with a bearer header when a token is given. The
 * clock is the atomic now_, which the service reads through options.clock and tests move with
 * advance_clock; TearDown stops the server and joins its thread.
 */
#include "service_fixture.h"

#include <fstream>

#include "bootstrap.h"
#include "security/secrets.h"

namespace korvane::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, which is why
  // a writable copy of the pattern is passed.
  std::string pattern = (fs::temp_directory_path() / "korvane-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // If the file cannot be opened, the stream iterator starts at its end, and the result is empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Adding owner permissions first lets remove_all descend into folders a test made read-only. The
  // error_code overloads mean the destructor never throws.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

namespace {

void write_file(const fs::path& path, const std::string& content) {
  // Parent folders are created first, so nested paths such as assets/app.js can be written
  // directly.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

ServiceOptions ServiceTest::make_options() {
  ServiceOptions options;
  options.data_dir = data_dir_;
  options.web_dir = web_dir_;
  options.invite_codes = {kInviteCode};
  // One hour, unlike the parser's seven-day default.
  options.token_ttl_seconds = 3600;
  // The lambda captures this and reads the atomic, so server threads see advance_clock changes at
  // once; the fixture must outlive the context.
  options.clock = [this] { return now_.load(); };
  return options;
}

void ServiceTest::SetUp() {
  security::initialize();
  data_dir_ = folder_.path() / "data";
  web_dir_ = folder_.path() / "web";
  write_file(web_dir_ / "index.html", "<!doctype html><title>entry</title>");
  write_file(web_dir_ / "assets" / "app.js", "console.log(1)");
  write_file(web_dir_ / "assets" / "app.css", "body{}");
  write_file(web_dir_ / "manifest.webmanifest", "{}");
  write_file(web_dir_ / "icons" / "icon-192.png", "\x89PNG\r\n\x1A\n");
  // This file sits in web_dir_'s parent folder, one level above the served folder.
  write_file(folder_.path() / "secret.txt", "outside the web folder");

  std::string error;
  ASSERT_TRUE(prepare_data_dir(data_dir_, &error)) << error;
  store_ = std::make_unique<SqliteStore>((data_dir_ / "korvane.db").string());
  std::optional<FirstAdmin> admin;
  // The folder is fresh, so an administrator must be created here; its password is the only way
  // admin_token can sign in.
  ASSERT_TRUE(ensure_first_admin(*store_, data_dir_, &admin, &error)) << error;
  ASSERT_TRUE(admin.has_value());
  admin_password_ = admin->password;

  // The context is handed *store_, so store_ must outlive context_ and server_.
  context_ = std::make_unique<ServiceContext>(make_options(), *store_);
  server_ = std::make_unique<HttpServer>(*context_);
  // Port 0 lets the system choose a free port; server_->port() reports it and the client below
  // uses it.
  ASSERT_TRUE(server_->bind("127.0.0.1", 0, &error)) << error;
  serving_ = std::thread([this] { server_->serve(); });
  // The client is made only after the server is serving, so the first request cannot arrive before
  // the listen loop runs.
  server_->wait_until_serving();
  client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
}

void ServiceTest::TearDown() {
  // stop must come before join, or join waits forever; server_ may be null if SetUp failed
  // earlier.
  if (server_) server_->stop();
  if (serving_.joinable()) serving_.join();
}

httplib::Headers ServiceTest::auth_headers(const std::string& token) const {
  // An empty token sends no Authorization header, which is how the helpers make anonymous calls.
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}

httplib::Result ServiceTest::get(const std::string& path, const std::string& token) {
  return client_->Get(path, auth_headers(token));
}

httplib::Result ServiceTest::post_json(const std::string& path, const nlohmann::json& body,
                                       const std::string& token) {
  return post_raw(path, body.dump(), token);
}

httplib::Result ServiceTest::post_raw(const std::string& path, const std::string& body,
                                      const std::string& token) {
  return client_->Post(path, auth_headers(token), body, "application/json");
}

httplib::Result ServiceTest::put_json(const std::string& path, const nlohmann::json& body,
                                      const std::string& token) {
  return client_->Put(path, auth_headers(token), body.dump(), "application/json");
}

httplib::Result ServiceTest::del(const std::string& path, const std::string& token) {
  return client_->Delete(path, auth_headers(token));
}

httplib::Result ServiceTest::send(const std::string& method, const std::string& path,
                                  const httplib::Headers& headers, const std::string& body) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  request.headers = headers;
  request.body = body;
  // Content-Type is set only when there is a body.
  if (!body.empty()) request.set_header("Content-Type", "application/json");
  return client_->send(request);
}

httplib::Result ServiceTest::upload_logo(const std::string& bytes, const std::string& filename,
                                         const std::string& token) {
  // A single multipart part named "file", always sent as application/octet-stream, so the server
  // cannot rely on the declared type.
  httplib::MultipartFormDataItems items = {{"file", bytes, filename, "application/octet-stream"}};
  return client_->Post("/api/settings/logo", auth_headers(token), items);
}

std::string ServiceTest::login(const std::string& username, const std::string& password) {
  auto result = post_json("/api/auth/login", {{"username", username}, {"password", password}});
  EXPECT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
  // On failure an empty token is returned, and later calls with it go out anonymously.
  if (!result || result->status != 200) return {};
  return json_of(result).at("token").get<std::string>();
}

std::int64_t ServiceTest::add_member(const std::string& username, const std::string& password) {
  // Writes straight to the store, bypassing HTTP and invite codes; false makes a plain member.
  auto user = store_->create_user({username, security::hash_password(password), std::nullopt, false});
  EXPECT_TRUE(user.has_value());
  return user ? user->id : 0;
}

nlohmann::json ServiceTest::json_of(const httplib::Result& result) {
  if (!result) return nullptr;
  // Parsing without exceptions gives a discarded value for text that is not JSON instead of
  // throwing; no answer gives null.
  return nlohmann::json::parse(result->body, nullptr, false);
}

std::string ServiceTest::detail_of(const httplib::Result& result) {
  auto body = json_of(result);
  // Anything without a string "detail" gives an empty text, so comparisons fail cleanly instead of
  // throwing.
  if (!body.is_object() || !body.contains("detail") || !body["detail"].is_string()) return {};
  return body["detail"].get<std::string>();
}

}  // namespace korvane::testing
