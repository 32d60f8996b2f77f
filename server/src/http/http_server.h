// The HTTP front of the service: binds the route table to the HTTP library,
// adds CORS and turns every failure into a {"detail": ...} answer. The only
// place that includes the HTTP library.
#pragma once

#include <memory>
#include <string>

#include "api/service_context.h"

namespace korvane {

class HttpServer {
 public:
  explicit HttpServer(ServiceContext& context);
  ~HttpServer();

  // Binds and listens on host:port; port 0 picks a free port. False with
  // `error` set when the address cannot be used.
  bool bind(const std::string& host, int port, std::string* error);
  // The bound port.
  int port() const;
  // Serves on a thread pool until stop() is called.
  bool serve();
  // Safe to call from any thread.
  void stop();
  // Blocks until serve() has started accepting (tests start it on a thread).
  void wait_until_serving() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvane
