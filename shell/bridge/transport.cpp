// How calls reach the bridge: script messages for JSON calls, requests to the
// shell's own scheme for raw bodies. The names are in bridge.h.
#include <nlohmann/json.hpp>

#include "bridge.h"
#include "write_arguments.h"

namespace korvane::bridge {

namespace {

// Maps only 'A'..'Z'; every other byte, including non-ASCII bytes of UTF-8 names, passes through
// unchanged, so the result never depends on the locale.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = lowerAscii(c);
  return lowered;
}

// The size check makes a text shorter than the prefix fail instead of comparing a clipped piece.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == lowerAscii(prefix);
}

// Failure texts can name what the page sent, which need not be UTF-8.
std::string dumpLeniently(const nlohmann::json& value) {
  // Indent -1 gives compact output; the replace handler writes U+FFFD for invalid UTF-8 where the
  // default handler would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A decimal number as the bridge script writes it; nothing for anything else.
std::optional<std::uint64_t> parseDecimal(std::string_view text) {
  // Nineteen nines is still below 2^64, so the loop below cannot overflow; any twentieth digit is
  // refused even when the value would fit. Signs, spaces and units fail the digit test.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<Request> parseScriptMessage(std::string_view text) {
  // With exceptions off, bad JSON yields a discarded value, which is not an object, so it lands on
  // the same rejection as arrays or numbers.
  auto message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;

  // windowLabel and fromOwnContent are never read from the message; they keep their defaults until
  // the platform code sets them.
  Request request;
  auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return std::nullopt;
  request.command = command->get<std::string>();

  auto key = message.find("key");
  // A missing key leaves it empty, but a key that is present and not a string (null included)
  // rejects the whole message.
  if (key != message.end()) {
    if (!key->is_string()) return std::nullopt;
    request.key = key->get<std::string>();
  }

  auto args = message.find("args");
  // Any non-null JSON is kept, re-serialized compactly; missing or null args leave argsJson empty.
  if (args != message.end() && !args->is_null()) request.argsJson = dumpLeniently(*args);

  auto headers = message.find("headers");
  if (headers != message.end() && !headers->is_null()) {
    if (!headers->is_object()) return std::nullopt;
    for (const auto& [name, value] : headers->items()) {
      // Header values stay as sent, not percent-decoded; non-string values become their JSON text.
      // Names that match after lowering overwrite each other.
      request.fields[lowerAscii(name)] = value.is_string() ? value.get<std::string>() : dumpLeniently(value);
    }
  }
  return request;
}

bool isBridgePath(std::string_view uriPath) {
  // The strict length test makes the prefix alone, with no command after it, not a bridge path.
  return uriPath.size() > kBridgePathPrefix.size() &&
         uriPath.substr(0, kBridgePathPrefix.size()) == kBridgePathPrefix;
}

Request parseSchemeRequest(std::string_view uriPath,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           std::vector<std::uint8_t> body) {
  Request request;
  if (isBridgePath(uriPath)) {
    std::string_view command = uriPath.substr(kBridgePathPrefix.size());
    // Cutting at '?' or '#' before decoding keeps an encoded "%3F" inside the command; with
    // neither present the whole rest is kept.
    command = command.substr(0, command.find_first_of("?#"));
    request.command = percentDecode(command);
  }
  std::optional<std::string> transfer;
  std::optional<std::uint64_t> offset;
  std::optional<std::uint64_t> total;
  // Names match case-insensitively; a repeated header overwrites the earlier one, so the last copy
  // wins.
  for (const auto& [name, value] : headers) {
    std::string lowered = lowerAscii(name);
    if (lowered == lowerAscii(kKeyHeader)) {
      request.key = value;
    } else if (lowered == lowerAscii(kBodyTransferHeader)) {
      transfer = value;
    } else if (lowered == lowerAscii(kBodyOffsetHeader)) {
      offset = parseDecimal(value);
    } else if (lowered == lowerAscii(kBodyLengthHeader)) {
      total = parseDecimal(value);
    } else if (startsWithIgnoringCase(name, kFieldHeaderPrefix) && name.size() > kFieldHeaderPrefix.size()) {
      request.fields[lowerAscii(std::string_view(name).substr(kFieldHeaderPrefix.size()))] =
          percentDecode(value);
    }
  }
  // An unreadable offset or length leaves a part that fits no body, which
  // the write refuses.
  if (transfer) request.bodyPart = BodyPart{*transfer, offset.value_or(0), offset && total ? *total : 0};
  // rawBody is set even for an empty body, which tells a scheme call from a script message.
  request.rawBody = std::move(body);
  return request;
}

std::string schemeReplyBody(const Reply& reply) {
  // Built through JSON so the error text is escaped and bad UTF-8 replaced rather than throwing.
  if (!reply.ok) return dumpLeniently({{"ok", false}, {"error", reply.error}});
  if (!reply.resultJson) return R"({"ok":true})";
  // resultJson is spliced in verbatim and must already be JSON; "null" gives a result of null,
  // while no resultJson omits the member.
  return R"({"ok":true,"result":)" + *reply.resultJson + "}";
}

bool isOwnContent(std::string_view originOrUri) {
  // The prefix is matched ignoring case, and the next character must end the origin, so
  // "localhost.evil.example" or "localhost:8080" fail.
  if (!startsWithIgnoringCase(originOrUri, kOwnOrigin)) return false;
  if (originOrUri.size() == kOwnOrigin.size()) return true;
  char next = originOrUri[kOwnOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace korvane::bridge
