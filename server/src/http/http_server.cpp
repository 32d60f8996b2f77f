/*
 * Adapts the HTTP library to the service's route table. Each route handler receives an ApiRequest
 * converted from the library's request, and its ApiResponse is copied back into the library's
 * response. configure sets CORS headers, the size limit, the worker pool, socket options and the
 * failure handlers before registering the routes. bind must succeed before serve, which blocks
 * until stop is called.
 */
#include "http/http_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <thread>

#include "api/routes.h"
#include "http/exchange.h"

namespace korvane {

namespace {

// Room for a 2 MiB logo with its multipart framing; nothing larger is needed.
constexpr std::size_t kMaxRequestBytes = 8 * 1024 * 1024;
// Idle keep-alive connections hold a worker each (a browser keeps up to six
// per host), so the pool is larger than the library's default of eight.
constexpr std::size_t kWorkerThreads = 24;

ApiRequest to_api_request(const httplib::Request& request) {
  ApiRequest converted;
  converted.method = request.method;
  converted.path = request.path;
  // Match 0 is the whole path, so only the capture groups from index 1 on become path_params, in
  // pattern order.
  for (std::size_t i = 1; i < request.matches.size(); ++i) {
    converted.path_params.push_back(request.matches[i].str());
  }
  // get_header_value gives an empty string when the header is absent, so handlers see "" in that
  // case.
  converted.authorization = request.get_header_value("Authorization");
  converted.body = request.body;
  if (request.has_file("file")) {
    auto file = request.get_file_value("file");
    converted.file = UploadedFile{file.filename, file.content_type, file.content};
  }
  return converted;
}

void apply(const ApiResponse& from, httplib::Response& to) {
  to.status = from.status;
  for (const auto& [name, value] : from.headers) to.set_header(name, value);
  // Without a content type the body is not set, so a response from no_content goes out with no
  // content.
  if (!from.content_type.empty()) to.set_content(from.body, from.content_type);
}

void set_detail(httplib::Response& response, const std::string& detail) {
  response.set_content(nlohmann::json{{"detail", detail}}.dump(),
                       "application/json; charset=utf-8");
}

std::string detail_for_status(const httplib::Request& request, int status) {
  switch (status) {
    case 404:
      // Only paths under /api/ get the API's unknown-endpoint text; every other path gets a
      // separate text.
      return request.path.rfind("/api/", 0) == 0 ? detail_text::kUnknownApi : "页面不存在";
    case 405:
      return "不支持该请求方法";
    case 413:
      return "请求内容过大";
    case 400:
      return "请求格式不正确";
    default:
      return status >= 500 ? detail_text::kInternal : "请求失败";
  }
}

}  // namespace

struct HttpServer::Impl {
  explicit Impl(ServiceContext& context) : context(context) {}

  void register_routes() {
    for (const auto& route : service_routes()) {
      // route is captured by reference, so the table returned by service_routes() must stay alive
      // as long as the server answers requests.
      auto handler = [this, &route](const httplib::Request& request, httplib::Response& response) {
        apply(route.handler(context, to_api_request(request)), response);
      };
      switch (route.method) {
        case Method::Get: server.Get(route.pattern, handler); break;
        case Method::Post: server.Post(route.pattern, handler); break;
        case Method::Put: server.Put(route.pattern, handler); break;
        case Method::Delete: server.Delete(route.pattern, handler); break;
        case Method::Patch: server.Patch(route.pattern, handler); break;
      }
    }
    // CORS preflight for every path.
    server.Options(".*", [](const httplib::Request&, httplib::Response& response) {
      // The preflight answer carries no body; its CORS headers come from the default headers set
      // in configure.
      response.status = 204;
    });
  }

  void configure() {
    server.set_default_headers({
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
        {"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
        {"Access-Control-Expose-Headers", "Content-Disposition"},
        {"Access-Control-Max-Age", "600"},
    });
    // The library refuses larger bodies before any handler runs, and fill_in_detail then supplies
    // the detail for that refusal.
    server.set_payload_max_length(kMaxRequestBytes);
    // The library calls this factory when listening starts, so requests run on kWorkerThreads
    // workers instead of the default pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // The library's default also sets SO_REUSEPORT, which would let a second
    // service share a port that is in use instead of failing to start.
    server.set_socket_options([](socket_t socket) {
      // Only SO_REUSEADDR is set. A port left in TIME_WAIT after a stop can be rebound, but a port
      // held by a running process still makes bind fail.
      int on = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    server.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
          std::string what = "unknown exception";
          try {
            // Rethrowing is the only way to read the stored exception; anything not derived from
            // std::exception keeps the "unknown exception" text.
            std::rethrow_exception(error);
          } catch (const std::exception& exception) {
            what = exception.what();
          } catch (...) {
          }
          std::cerr << "korvane-service: error while answering " << request.method << ' '
                    << request.path << ": " << what << std::endl;
          // The client gets only the generic internal text, while the exception's message goes to
          // standard error.
          response.status = 500;
          set_detail(response, detail_text::kInternal);
        });
    // Failures without a body of their own (no route, too large, malformed)
    // still answer with a detail.
    httplib::Server::HandlerWithResponse fill_in_detail =
        [](const httplib::Request& request, httplib::Response& response) {
          // A response that already has a body, such as one from error_response, is left exactly
          // as the handler wrote it.
          if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
          set_detail(response, detail_for_status(request, response.status));
          return httplib::Server::HandlerResponse::Handled;
        };
    server.set_error_handler(fill_in_detail);
    register_routes();
  }

  ServiceContext& context;
  httplib::Server server;
  int port = 0;
};

HttpServer::HttpServer(ServiceContext& context) : impl_(std::make_unique<Impl>(context)) {
  impl_->configure();
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, int port, std::string* error) {
  if (port == 0) {
    // bind_to_any_port returns the chosen port or a negative value. A failed bind_to_port records
    // -1, so both paths share the single check below.
    impl_->port = impl_->server.bind_to_any_port(host);
  } else if (impl_->server.bind_to_port(host, port)) {
    impl_->port = port;
  } else {
    impl_->port = -1;
  }
  if (impl_->port <= 0) {
    *error = "cannot listen on " + host + ":" + std::to_string(port) +
             " (the port is in use or the address is not available)";
    return false;
  }
  return true;
}

int HttpServer::port() const { return impl_->port; }

// listen_after_bind blocks the calling thread in the accept loop until stop() ends it.
bool HttpServer::serve() { return impl_->server.listen_after_bind(); }

void HttpServer::stop() { impl_->server.stop(); }

// Waits in 1 ms sleeps and does not return if serve() is never called.
void HttpServer::wait_until_serving() const {
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace korvane
