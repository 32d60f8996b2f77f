// Requests and responses as the handlers see them, free of the HTTP library,
// so that handlers stay small functions that tests can call directly.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "util/result.h"

namespace korvane {

struct UploadedFile {
  std::string filename;
  std::string content_type;
  std::string content;
};

struct ApiRequest {
  std::string method;
  std::string path;
  std::vector<std::string> path_params;  // the route's captured groups, in order
  std::string authorization;             // the Authorization header as sent
  std::string body;
  std::optional<UploadedFile> file;      // multipart field "file", when sent
};

struct ApiResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

ApiResponse json_response(int status, const nlohmann::json& body);
ApiResponse error_response(const ApiError& error);
ApiResponse no_content();

// The one detail text of each common refusal.
namespace detail_text {
inline constexpr const char* kInvalidJson = "请求体不是有效的 JSON";
inline constexpr const char* kNotAnObject = "请求体必须是 JSON 对象";
inline constexpr const char* kUnauthorized = "登录已过期，请重新登录";
inline constexpr const char* kAdminOnly = "需要管理员权限";
inline constexpr const char* kUnknownApi = "接口不存在";
inline constexpr const char* kInternal = "服务器内部错误";
}  // namespace detail_text

}  // namespace korvane
