/*
 * Builds ApiResponse values: a JSON body serialised with a UTF-8 JSON type, an error as {"detail":
 * ...} with its status, or an empty 204.
 */
#include "http/exchange.h"

#include <nlohmann/json.hpp>

namespace korvane {

ApiResponse json_response(int status, const nlohmann::json& body) {
  ApiResponse response;
  response.status = status;
  response.content_type = "application/json; charset=utf-8";
  response.body = body.dump();
  return response;
}

ApiResponse error_response(const ApiError& error) {
  return json_response(error.status, nlohmann::json{{"detail", error.detail}});
}

ApiResponse no_content() {
  ApiResponse response;
  response.status = 204;
  return response;
}

}  // namespace korvane
