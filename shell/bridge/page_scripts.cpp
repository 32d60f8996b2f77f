// Fills the transport names and the key into the compiled-in page scripts.

#include <string>

#include <nlohmann/json.hpp>

#include "bridge.h"
#include "embedded_scripts.h"

namespace korvane::bridge {

namespace {

// Serialises the text as a JSON string, quotes and escapes included, so the key
// HelloWorldHelloWorld becomes "HelloWorldHelloWorld" with its double quotes.
std::string jsString(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::vector<std::string> pageScripts(const std::string& key) {
  std::string bridge(embedded::bridgeScript);
  // JSON string literals are valid script string literals, so no value can
  // break out of its quotes.
  std::string_view origin = kOwnOrigin;
  std::size_t separator = origin.find("://");
  replaceAll(bridge, "__KORVANE_OWN_PROTOCOL__", jsString(origin.substr(0, separator + 1)));
  replaceAll(bridge, "__KORVANE_OWN_HOST__", jsString(origin.substr(separator + 3)));
  replaceAll(bridge, "__KORVANE_KEY__", jsString(key));
  replaceAll(bridge, "__KORVANE_HANDLER__", jsString(kMessageHandlerName));
  replaceAll(bridge, "__KORVANE_BRIDGE_URL__", jsString(std::string(kOwnOrigin) + std::string(kBridgePathPrefix)));
  replaceAll(bridge, "__KORVANE_KEY_HEADER__", jsString(kKeyHeader));
  replaceAll(bridge, "__KORVANE_FIELD_PREFIX__", jsString(kFieldHeaderPrefix));
  replaceAll(bridge, "__KORVANE_PARTED_BODY_COMMAND__", jsString(kPartedBodyCommand));
  // The part size goes in as a bare number, not as a quoted string.
  replaceAll(bridge, "__KORVANE_BODY_PART_SIZE__", std::to_string(kBodyPartSize));
  replaceAll(bridge, "__KORVANE_BODY_TRANSFER_HEADER__", jsString(kBodyTransferHeader));
  replaceAll(bridge, "__KORVANE_BODY_OFFSET_HEADER__", jsString(kBodyOffsetHeader));
  replaceAll(bridge, "__KORVANE_BODY_LENGTH_HEADER__", jsString(kBodyLengthHeader));
  // Only the bridge script is filled in; the links and dialogs scripts are copied as embedded, in
  // this order.
  return {std::move(bridge), std::string(embedded::linksScript), std::string(embedded::dialogsScript)};
}

}  // namespace korvane::bridge
