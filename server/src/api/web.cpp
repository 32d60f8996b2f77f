// The web-app mode: the client's files, the SPA fall-back and the privacy page.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "api/handlers.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// A fixed HTML page, served byte for byte by handle_privacy_page.
const char* const kPrivacyPage = R"html(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>隐私说明</title>
<style>
body { font-family: system-ui, "Noto Sans CJK SC", sans-serif; max-width: 42rem; margin: 2rem auto; padding: 0 1rem; line-height: 1.7; color: #1f2937; }
h1 { font-size: 1.5rem; }
</style>
</head>
<body>
<h1>隐私说明</h1>
<p>本服务由所在社团自行部署和管理，仅用于社团内部的项目知识传承与综测申报。</p>
<h2>我们保存的信息</h2>
<ul>
<li>账号信息：用户名、学号（如填写）、角色，以及经过单向加密处理的密码（不保存明文密码）。</li>
<li>登录凭证：登录后发放的访问令牌只以摘要形式保存，并在到期后失效。</li>
<li>消息：管理员发送的公告和私信，以及每位成员的已读状态。</li>
<li>下载记录：下载作品文件的时间、文件和下载人，供管理员查看。</li>
<li>你主动上传的作品资料、申报材料和社团图标。</li>
</ul>
<h2>信息的使用</h2>
<p>以上信息只用于提供本平台的功能，不会出售或提供给社团以外的第三方。</p>
<h2>联系我们</h2>
<p>如需查询、更正或删除你的信息，请联系社团管理员。</p>
</body>
</html>
)html";

// Keyed by extension with its dot, matched case-sensitively, so ".PNG" falls through to
// application/octet-stream.
const std::map<std::string, std::string>& content_types() {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
      {".txt", "text/plain; charset=utf-8"},
      {".woff2", "font/woff2"},
  };
  return types;
}

std::string content_type_for(const fs::path& file) {
  auto found = content_types().find(file.extension().string());
  return found == content_types().end() ? "application/octet-stream" : found->second;
}

bool is_api_path(const std::string& path) {
  // rfind at position 0 is a prefix test: "/api" and "/api/x" match, "/apis" does not.
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

// False for a path that could leave the web folder or confuse the file system.
bool is_safe_relative_path(const std::string& path) {
  // NUL and backslash are refused anywhere in the path.
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // Walks each '/'-separated segment, including a trailing empty one, and refuses any segment that
  // is exactly "..". E.g. "/a/../b" gives "", "a", "..", "b" and fails, while "/a..b" passes.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::optional<ApiResponse> file_response(const fs::path& file) {
  std::error_code code;
  // The error_code overload makes a missing or unreadable path give false instead of throwing.
  if (!fs::is_regular_file(file, code)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  ApiResponse response;
  response.content_type = content_type_for(file);
  // The whole file is read into memory as the body.
  response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return response;
}

}  // namespace

ApiResponse handle_privacy_page(ServiceContext&, const ApiRequest&) {
  ApiResponse response;
  response.content_type = "text/html; charset=utf-8";
  response.body = kPrivacyPage;
  return response;
}

ApiResponse handle_unknown_path(ServiceContext&, const ApiRequest& request) {
  // API paths get the API detail text and other paths the page-not-found text.
  return error_response({404, is_api_path(request.path) ? detail_text::kUnknownApi : "页面不存在"});
}

ApiResponse handle_web_file(ServiceContext& context, const ApiRequest& request) {
  // API paths never fall back to index.html, so a client sees a real 404.
  if (is_api_path(request.path)) return error_response({404, detail_text::kUnknownApi});
  if (!is_safe_relative_path(request.path)) return error_response({400, "路径无效"});

  const auto& web_dir = context.options().web_dir;
  auto relative = request.path;
  relative.erase(0, relative.find_first_not_of('/'));  // all of it when only slashes
  auto candidate = relative.empty() ? web_dir / "index.html" : web_dir / relative;
  std::error_code code;
  // A directory is served through its index.html, e.g. "/docs" gives web_dir/docs/index.html.
  if (fs::is_directory(candidate, code)) candidate /= "index.html";
  if (auto response = file_response(candidate)) return *response;
  // Any file not found falls back to index.html, so client-side routes load the app; 404 comes
  // only when index.html is missing too.
  if (auto response = file_response(web_dir / "index.html")) return *response;
  return error_response({404, "页面不存在"});
}

}  // namespace korvane
