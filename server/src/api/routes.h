// The whole HTTP surface of the service in one table.
#pragma once

#include <string>
#include <vector>

#include "api/service_context.h"
#include "http/exchange.h"

namespace korvane {

enum class Method { Get, Post, Put, Delete, Patch };

using Handler = ApiResponse (*)(ServiceContext&, const ApiRequest&);

struct Route {
  Method method;
  std::string pattern;  // a regular expression matched against the whole path
  Handler handler;
};

// Routes in matching order; the last ones catch every path left over.
const std::vector<Route>& service_routes();

}  // namespace korvane
