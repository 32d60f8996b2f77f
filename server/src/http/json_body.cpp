/*
 * Parses request bodies into JSON objects without exceptions and reads optional fields. A
 * malformed body or a mistyped field becomes a 400 ApiError that handlers can return through
 * Result.
 */
#include "http/json_body.h"

#include "http/exchange.h"

namespace korvane {

Result<nlohmann::json> parse_json_object(const std::string& body) {
  auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return ApiError{400, detail_text::kInvalidJson};
  if (!parsed.is_object()) return ApiError{400, detail_text::kNotAnObject};
  return parsed;
}

ApiError wrong_type(const std::string& name) {
  return ApiError{400, "参数 " + name + " 的类型不正确"};
}

Result<std::optional<std::string>> optional_string_field(const nlohmann::json& object,
                                                         const std::string& name) {
  auto found = object.find(name);
  // An explicit null reads the same as an absent field: both give an empty optional.
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return wrong_type(name);
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::optional<std::int64_t>> optional_integer_field(const nlohmann::json& object,
                                                           const std::string& name) {
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::optional<std::int64_t>();
  // is_number_integer is false for floating-point values, so 3.0 is refused even though its value
  // is whole.
  if (!found->is_number_integer()) return wrong_type(name);
  return std::optional<std::int64_t>(found->get<std::int64_t>());
}

}  // namespace korvane
