// The service binary itself: its start-up line, its exit on bad start-up
// conditions and --help.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "api/service_context.h"
#include "http/http_server.h"
#include "service_fixture.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// Runs the service with `args` until it exits and returns its exit status.
int run_service(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  // Forks so that only the child redirects its stdout and stderr into the given files before it
  // replaces itself with the service; the test's own streams stay as they were.
  pid_t child = fork();
  if (child == 0) {
    freopen(out.c_str(), "w", stdout);
    freopen(err.c_str(), "w", stderr);
    // argv[0] is the binary path, which execv also uses as the program to run; the list must end
    // with a null pointer for execv.
    std::vector<char*> argv{const_cast<char*>(KORVANE_SERVICE_BINARY)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves without running the child's copy of the test's
    // exit handlers, and 127 marks the failed exec.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is reported as -1, so it can never pass for a 0 or nonzero exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StartupTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
  // These are initialised after folder_ because members initialise in declaration order; every run
  // in a test overwrites the same two files.
  fs::path out_ = folder_.path() / "stdout";
  fs::path err_ = folder_.path() / "stderr";
};

TEST_F(StartupTest, HelpListsTheFlags) {
  EXPECT_EQ(run_service({"--help"}, out_, err_), 0);
  auto text = read_file(out_);
  for (const char* flag : {"--listen", "--data", "--web", "--invite-code", "--token-ttl"}) {
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
  }
}

TEST_F(StartupTest, BadStartConditionsEndWithOneLineAndAFailureStatus) {
  auto plain_file = folder_.path() / "plain-file";
  std::ofstream(plain_file) << "x";

  // Hold a port so that the service finds it in use.
  auto data = folder_.path() / "held";
  // The holder binds port 0 so that the system picks a free port; while holder stays in scope, the
  // first case finds that port already taken.
  SqliteStore store((folder_.path() / "held.db").string());
  ServiceOptions options;
  options.data_dir = data;
  ServiceContext context(options, store);
  HttpServer holder(context);
  std::string error;
  ASSERT_TRUE(holder.bind("127.0.0.1", 0, &error)) << error;
  auto held = "127.0.0.1:" + std::to_string(holder.port());

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Every case must exit nonzero and leave on stderr its expected message, ending in a newline and
  // never reaching the listening line.
  const Case cases[] = {
      {{"--listen", held, "--data", (folder_.path() / "d1").string()}, "cannot listen on"},
      {{"--listen", "127.0.0.1:0", "--data", plain_file.string()}, "data folder"},
      {{"--listen", "nonsense"}, "invalid listen address"},
      {{"--bogus"}, "unknown option"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(run_service(c.args, out_, err_), 0) << c.args[0];
    auto text = read_file(err_);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(text.find("listening on"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
  }
}

TEST_F(StartupTest, FirstStartPrintsThePasswordOnceThenTheListeningLine) {
  auto data = folder_.path() / "data";
  auto wait_for_line = [&](pid_t child) {
    // 600 polls of 50 ms give the service about 30 seconds to print its listening line before it
    // is killed.
    for (int i = 0; i < 600; ++i) {
      if (read_file(err_).find("listening on") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    return false;
  };
  auto start = [&]() {
    fs::remove(err_);  // so that the wait sees only this run's output
    pid_t child = fork();
    if (child == 0) {
      freopen(err_.c_str(), "w", stderr);
      // Only stderr is redirected, because the waiting lambda reads that file; the web folder is
      // the temporary folder itself.
      execl(KORVANE_SERVICE_BINARY, KORVANE_SERVICE_BINARY, "--listen", "127.0.0.1:0", "--data",
            data.c_str(), "--web", folder_.path().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  };
  auto stop = [](pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  pid_t first = start();
  ASSERT_TRUE(wait_for_line(first)) << read_file(err_);
  EXPECT_EQ(stop(first), 0) << "SIGTERM ends the service cleanly";
  auto password = read_file(data / "initial-admin-password");
  // The saved password file must hold exactly 17 bytes, and its first 16 must appear in the first
  // run's log.
  ASSERT_EQ(password.size(), 17u);
  auto first_log = read_file(err_);
  EXPECT_NE(first_log.find(password.substr(0, 16)), std::string::npos) << first_log;
  EXPECT_NE(first_log.find("korvane-service listening on http://127.0.0.1:"), std::string::npos);

  // The second start reuses the same data folder, so the password must not be printed again,
  // "administrator" must not appear, and the file must stay byte for byte the same.
  pid_t second = start();
  ASSERT_TRUE(wait_for_line(second)) << read_file(err_);
  stop(second);
  auto second_log = read_file(err_);
  EXPECT_EQ(second_log.find(password.substr(0, 16)), std::string::npos) << second_log;
  EXPECT_EQ(second_log.find("administrator"), std::string::npos) << second_log;
  EXPECT_EQ(read_file(data / "initial-admin-password"), password);
}

}  // namespace
}  // namespace korvane::testing
