// The club's branding: name, theme colour, welcome text and logo.
#include <algorithm>

#include "api/access.h"
#include "api/handlers.h"
#include "http/json_body.h"
#include "util/image_type.h"
#include "util/text.h"
#include "util/time_format.h"

namespace korvane {

namespace {

namespace key {
// Keys in the settings store. logo_updated_at holds a decimal string written with std::to_string.
const std::string kClubName = "club_name";
const std::string kThemeColor = "theme_color";
const std::string kWelcomeText = "welcome_text";
const std::string kLogoType = "logo_content_type";
const std::string kLogoUpdatedAt = "logo_updated_at";  // Unix seconds
}  // namespace key

// Defaults are answered for keys never written; they are not stored.
const char* const kDefaultClubName = "Korvane";
const char* const kDefaultThemeColor = "#0B57D0";
const char* const kDefaultWelcomeText = "机器人竞赛项目知识传承平台";
const char* const kLogoPath = "/api/settings/logo";

constexpr std::size_t kMaxClubNameLength = 32;
constexpr std::size_t kMaxWelcomeTextLength = 64;
// 2 MiB, that is 2 × 1024 × 1024 bytes.
constexpr std::size_t kMaxLogoBytes = 2097152;

std::string setting_or(const SettingsMap& settings, const std::string& name,
                       const std::string& fallback) {
  auto found = settings.find(name);
  return found == settings.end() ? fallback : found->second;
}

// Logo fields are filled only when both the type and the version keys exist. After a delete the
// type is gone, so logo_url is null while the stored version stays.
nlohmann::json club_settings_json(const SettingsMap& settings) {
  nlohmann::json logo_url = nullptr;
  nlohmann::json logo_updated_at = nullptr;
  auto updated = settings.find(key::kLogoUpdatedAt);
  if (settings.count(key::kLogoType) && updated != settings.end()) {
    logo_url = kLogoPath;
    // stoll throws if the stored version is not a number.
    logo_updated_at = format_utc_timestamp(std::stoll(updated->second));
  }
  return {{"club_name", setting_or(settings, key::kClubName, kDefaultClubName)},
          {"theme_color", setting_or(settings, key::kThemeColor, kDefaultThemeColor)},
          {"welcome_text", setting_or(settings, key::kWelcomeText, kDefaultWelcomeText)},
          {"logo_url", logo_url},
          {"logo_updated_at", logo_updated_at}};
}

// Every write handler answers with a fresh read, so its response shows what was actually stored.
ApiResponse current_settings(ServiceContext& context) {
  return json_response(200, club_settings_json(context.store().read_settings()));
}

// A required text field: 400 naming `label` when absent, 400 when not text.
Result<std::string> required_text(const nlohmann::json& body, const std::string& name,
                                  const std::string& label) {
  auto field = optional_string_field(body, name);
  if (!field.ok()) return field.error();
  // An absent field gives "请填写" plus the label. A present but empty one passes here and is judged
  // by the caller after trimming.
  if (!field.value()) return ApiError{400, "请填写" + label};
  return *field.value();
}

}  // namespace

ApiResponse handle_get_settings(ServiceContext& context, const ApiRequest&) {
  return current_settings(context);
}

ApiResponse handle_put_settings(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  auto body = parse_json_object(request.body);
  if (!body.ok()) return error_response(body.error());

  auto club_name = required_text(body.value(), "club_name", "社团名称");
  if (!club_name.ok()) return error_response(club_name.error());
  auto theme_color = required_text(body.value(), "theme_color", "主题色");
  if (!theme_color.ok()) return error_response(theme_color.error());
  auto welcome_text = required_text(body.value(), "welcome_text", "欢迎语");
  if (!welcome_text.ok()) return error_response(welcome_text.error());

  auto name = trim(club_name.value());
  // The club name must be non-empty after trimming; the welcome text below may be empty.
  if (name.empty()) return error_response({400, "社团名称不能为空"});
  if (utf8_length(name) > kMaxClubNameLength) {
    return error_response({400, "社团名称不能超过 32 个字符"});
  }
  auto color = trim(theme_color.value());
  if (!is_hex_color(color)) {
    return error_response({400, "主题色请填 #RRGGBB 格式的十六进制颜色"});
  }
  auto welcome = trim(welcome_text.value());
  if (utf8_length(welcome) > kMaxWelcomeTextLength) {
    return error_response({400, "欢迎语不能超过 64 个字符"});
  }

  // The second argument lists keys to remove, none here, and logo keys are left untouched.
  context.store().write_settings(
      {{key::kClubName, name}, {key::kThemeColor, color}, {key::kWelcomeText, welcome}}, {});
  return current_settings(context);
}

ApiResponse handle_upload_logo(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  // Without an uploaded file there is nothing to store, so 400.
  if (!request.file) return error_response({400, "请选择图标文件"});
  const auto& bytes = request.file->content;
  if (bytes.size() > kMaxLogoBytes) return error_response({400, "图标不能超过 2MB"});
  // The type comes from sniffing the bytes, not from any name or declared type, and anything
  // unrecognised is refused.
  auto content_type = sniff_image_type(bytes);
  if (!content_type) return error_response({400, "图标仅支持 png/jpg/jpeg/webp/gif"});

  std::string error;
  // A storage failure is thrown rather than answered, and the settings below are then left
  // unchanged.
  if (!context.logo().replace(bytes, &error)) throw std::runtime_error(error);

  // A new version mark on every upload, so clients never show a cached logo.
  auto settings = context.store().read_settings();
  auto updated_at = context.now();
  auto previous = settings.find(key::kLogoUpdatedAt);
  // Keeps the version strictly increasing even within one second. With a previous 1000, now 1000
  // gives 1001; now 1005 gives 1005.
  if (previous != settings.end()) updated_at = std::max<std::int64_t>(updated_at, std::stoll(previous->second) + 1);
  context.store().write_settings(
      {{key::kLogoType, *content_type}, {key::kLogoUpdatedAt, std::to_string(updated_at)}}, {});
  return current_settings(context);
}

ApiResponse handle_delete_logo(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  // The version mark stays so that a later upload still gets a newer one.
  context.store().write_settings({}, {key::kLogoType});
  context.logo().remove();
  return current_settings(context);
}

ApiResponse handle_get_logo(ServiceContext& context, const ApiRequest&) {
  auto settings = context.store().read_settings();
  auto content_type = settings.find(key::kLogoType);
  // The file is read only when a type is stored; a missing key or a missing file both end in the
  // 404.
  auto bytes = content_type == settings.end() ? std::nullopt : context.logo().read();
  if (!bytes) return error_response({404, "尚未设置社团图标"});
  ApiResponse response;
  // The bytes say what they are, even if an upload raced with this read.
  response.content_type = sniff_image_type(*bytes).value_or(content_type->second);
  response.body = std::move(*bytes);
  // no-cache makes clients revalidate each time, alongside the version mark in logo_updated_at.
  response.headers.emplace_back("Cache-Control", "no-cache");
  return response;
}

}  // namespace korvane
