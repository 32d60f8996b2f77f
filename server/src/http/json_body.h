// Reading JSON request bodies and their fields, with the refusal to send when
// the body or a field is not what the handler needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "util/result.h"

namespace korvane {

// The body as a JSON object; 400 when it is not valid JSON or not an object.
Result<nlohmann::json> parse_json_object(const std::string& body);

// A text field: nothing when absent or null, 400 when of another type.
Result<std::optional<std::string>> optional_string_field(const nlohmann::json& object,
                                                         const std::string& name);
// An integer field: nothing when absent or null, 400 when of another type.
Result<std::optional<std::int64_t>> optional_integer_field(const nlohmann::json& object,
                                                           const std::string& name);

// The refusal for a field of the wrong type.
ApiError wrong_type(const std::string& name);

}  // namespace korvane
