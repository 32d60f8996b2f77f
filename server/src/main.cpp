// korvane-service: reads its configuration, prepares the data folder and the
// first administrator, then serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "api/service_context.h"
#include "bootstrap.h"
#include "config.h"
#include "http/http_server.h"
#include "security/secrets.h"
#include "storage/sqlite_store.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "korvane-service: " << message << std::endl;
  return 1;
}

std::optional<std::string> read_environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvane;
  // argv[0], the program name, is left out so parse_config sees only the options.
  auto outcome = parse_config(std::vector<std::string>(argv + 1, argv + argc), read_environment);
  if (!outcome.config) {
    std::cerr << "korvane-service: " << outcome.error << std::endl;
    // Configuration errors exit with 2; start-up failures go through fail and exit with 1.
    return 2;
  }
  const Config& config = *outcome.config;
  if (config.show_help) {
    std::cout << usage_text();
    return 0;
  }

  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Block the stop signals in every thread; one thread waits for them below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // The mask must be set before any thread exists, because new threads inherit it. Otherwise
  // SIGINT could reach a worker and end the process by its default action instead of reaching
  // sigwait.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    // libsodium must be ready before ensure_first_admin, which draws a random password and hashes
    // it.
    security::initialize();
    std::string error;
    if (!prepare_data_dir(config.data_dir, &error)) return fail(error);
    SqliteStore store((std::filesystem::path(config.data_dir) / "korvane.db").string());

    std::optional<FirstAdmin> admin;
    if (!ensure_first_admin(store, config.data_dir, &admin, &error)) return fail(error);
    if (admin) {
      // The one-time password is printed to standard error only on the start that creates the
      // administrator.
      std::cerr << "korvane-service: created the administrator \"" << admin->username
                << "\" with the one-time password " << admin->password << " (also saved in "
                << admin->password_file.string() << ")" << std::endl;
    }

    ServiceOptions options{config.data_dir, config.web_dir, config.invite_codes,
                           config.token_ttl_seconds, {}};
    ServiceContext context(std::move(options), store);
    // server keeps a reference to context, so context is declared first; reverse destruction then
    // ends the server before the context and the store.
    HttpServer server(context);
    if (!server.bind(config.host, config.port, &error)) return fail(error);

    // The detached waiter blocks until SIGINT or SIGTERM and then calls stop(), which makes
    // serve() return so main can exit.
    std::thread signal_waiter([&server, stop_signals] {
      int received = 0;
      sigwait(&stop_signals, &received);
      server.stop();
    });
    signal_waiter.detach();

    auto shown_host = config.host.find(':') != std::string::npos ? "[" + config.host + "]"
                                                                  : config.host;
    std::cerr << "korvane-service listening on http://" << shown_host << ':' << server.port()
              << std::endl;
    if (!server.serve()) return fail("the server stopped unexpectedly");
  } catch (const std::exception& exception) {
    return fail(exception.what());
  }
  return 0;
}
