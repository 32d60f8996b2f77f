// The shell's native bridge: everything the page may ask of the shell, without
// any window code. The GTK layer turns page requests into `Request`s, hands
// them to `Bridge::handle`, and implements `Platform` for the few calls that
// need the desktop (dialogs, the default URI handler, the message box).
//
// Transport between page and shell (the injected bridge script and the GTK
// layer must agree on these names; both take them from here):
//
// * JSON calls. The bridge script posts one string to the script message
//   handler `kMessageHandlerName`, registered with reply
//   (`webkit_user_content_manager_register_script_message_handler_with_reply`;
//   the page calls `window.webkit.messageHandlers.korvane.postMessage(text)`
//   and gets a promise; the signal is `script-message-with-reply-received`
//   with detail "korvane"). The string is
//   JSON: `{"key": "...", "command": "...", "args": <any JSON>,
//   "headers": {"<field>": "<text>", ...}}`; `parseScriptMessage` turns it
//   into a `Request`. The GTK layer answers a successful `Reply` by returning
//   its result (`jsc_value_new_from_json`, or `undefined` when the reply
//   carries nothing; never a NULL value, which crashes WebKit) and a failure
//   with `webkit_script_message_reply_return_error_message`, which rejects
//   the page's promise with an `Error` carrying the text.
//
// * Raw bytes. When the page passes a Uint8Array/ArrayBuffer (script
//   messages cannot carry bytes), the script sends
//   `fetch(kOwnOrigin + kBridgePathPrefix + encodeURIComponent(command),
//   {method: 'POST', body: bytes, headers})` with the header `kKeyHeader`
//   carrying the key and one header `kFieldHeaderPrefix + name` per field of
//   `options.headers`, its value percent-encoded (`encodeURIComponent`) so
//   that any text survives as an HTTP header. The scheme handler recognises
//   the path with `isBridgePath`, builds the `Request` with
//   `parseSchemeRequest` and answers status 200, content type
//   `kSchemeReplyContentType`, with the body `schemeReplyBody(reply)`:
//   `{"ok": true, "result": <JSON>}` (no "result" for nothing) or
//   `{"ok": false, "error": "<text>"}`.
//
// * Long file bodies. A `kPartedBodyCommand` body longer than
//   `kBodyPartSize` goes as several such requests, one after the other, each
//   carrying the next `kBodyPartSize` bytes (the last one the rest), the key
//   and the fields, plus `kBodyTransferHeader` (one random name per body),
//   `kBodyOffsetHeader` (where the part starts in the body) and
//   `kBodyLengthHeader` (the whole body's length), in decimal. Each part is
//   checked like any call and written after the previous one; the first
//   failure ends the body and is what the page's promise is rejected with.
//   WebKit copies a request body into fresh memory in every process it
//   crosses, and fresh memory costs a page fault per page: parts of a few
//   MiB, whose buffers are reused, cross several times faster than one body
//   of tens of MiB.
//
// Either way the GTK layer fills in `windowLabel` and `fromOwnContent` itself
// with `isOwnContent`: from the web view's URI for script messages (they do
// not name their frame; frames of other origins get no bridge object, see
// `pageScripts`), from the `Origin` request header for scheme requests. The
// page cannot choose either.
//
// Commands the window `main` may call (see grants.h):
//   showSaveDialog  {options: {defaultPath}}       -> absolute path | null
//   writeFileBytes  raw body (or array of 0..255),
//                   fields `path`, `options`       -> nothing
//   openExternalUrl {url, with?}                   -> nothing
//   message         {message}                      -> nothing
//   greet           {name}                         -> greeting text
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::bridge {

// ---- Transport names -------------------------------------------------------

// Name of the script message handler (with reply) that carries JSON calls.
inline constexpr std::string_view kMessageHandlerName = "korvane";
// Scheme and host of the shell's own content; the only origin whose pages
// may use the bridge.
inline constexpr std::string_view kOwnOrigin = "korvane://localhost";
// Path prefix under the own origin that receives raw-body calls; the command
// name follows it, percent-encoded. The file server must not answer it.
inline constexpr std::string_view kBridgePathPrefix = "/__bridge__/";
// Request header carrying the bridge key on raw-body calls.
inline constexpr std::string_view kKeyHeader = "X-Korvane-Key";
// Prefix of the request headers carrying the named fields on raw-body calls.
inline constexpr std::string_view kFieldHeaderPrefix = "X-Korvane-Field-";
// Content type of the answer to a raw-body call.
inline constexpr std::string_view kSchemeReplyContentType = "application/json";
// Name of the global object the bridge script defines in the page.
inline constexpr std::string_view kBridgeObjectName = "__KORVANE__";
// The command whose long raw bodies travel in parts, and the part size.
inline constexpr std::string_view kPartedBodyCommand = "writeFileBytes";
inline constexpr std::size_t kBodyPartSize = 4 * 1024 * 1024;
// Request headers of a body part: the body's transfer name, the part's offset
// in the body and the whole body's length.
inline constexpr std::string_view kBodyTransferHeader = "X-Korvane-Body-Transfer";
inline constexpr std::string_view kBodyOffsetHeader = "X-Korvane-Body-Offset";
inline constexpr std::string_view kBodyLengthHeader = "X-Korvane-Body-Length";

// ---- Requests and replies --------------------------------------------------

// Where a raw body that came in one part of a longer body belongs.
struct BodyPart {
  std::string transfer;     // names the whole body
  std::uint64_t offset = 0;  // of this part in the body
  std::uint64_t total = 0;   // length of the whole body; 0 when unreadable
};

// One call from the page, as the GTK layer received it.
struct Request {
  std::string command;
  // The key exactly as the page sent it (empty when none came).
  std::string key;
  // Label of the window whose web view sent the call ("main" for ours).
  std::string windowLabel;
  // True only when the sending page was served by the shell itself
  // (origin `kOwnOrigin`).
  bool fromOwnContent = false;
  // JSON text of the arguments. Used when `rawBody` is empty; an empty text
  // counts as no arguments.
  std::string argsJson;
  // The raw request body, when the arguments travelled as bytes.
  std::optional<std::vector<std::uint8_t>> rawBody;
  // Set when `rawBody` is one part of a longer body.
  std::optional<BodyPart> bodyPart;
  // Named fields sent beside the arguments (`options.headers` in the page),
  // names in lower case, values as the page gave them (not yet decoded any
  // further, so `path` is still percent-encoded by the client).
  std::map<std::string, std::string> fields;
};

// The answer to one call: success carrying a JSON result or nothing, or a
// failure carrying the text the page's promise is rejected with.
struct Reply {
  bool ok = true;
  std::optional<std::string> resultJson;  // only when ok
  std::string error;                      // only when !ok

  static Reply withResult(std::string json) { return {true, std::move(json), {}}; }
  static Reply withNothing() { return {true, std::nullopt, {}}; }
  static Reply failure(std::string text) { return {false, std::nullopt, std::move(text)}; }
};

// ---- Writing files ---------------------------------------------------------

// How `writeFileBytes` opens its file. The defaults are used when the page
// sends no readable `options` field: write, create when missing, truncate,
// no append, no create-new, default permissions.
struct WriteOptions {
  bool append = false;
  bool create = true;
  bool createNew = false;  // fail when the file already exists
  bool truncate = true;    // always !append once options were read
  std::optional<std::uint32_t> mode;  // permission bits for a new file
};

// Why a write failed: while opening the file or while writing its bytes,
// with the operating system's error text.
struct WriteFailure {
  enum class Stage { Open, Write };
  Stage stage;
  std::string error;
};

// Opens `path` as `options` say and writes all of `bytes`. Returns nothing on
// success. This is the real file write; the GTK layer's `Platform::writeFile`
// calls it.
std::optional<WriteFailure> writeBytesToDisk(const std::string& path,
                                             const std::vector<std::uint8_t>& bytes,
                                             const WriteOptions& options);

// ---- What the desktop must provide -----------------------------------------

// The operating-system calls of the bridge. The GTK layer implements it for
// the window `main`; tests use a recording fake. Calls arrive on the thread
// that called `Bridge::handle`.
class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the system's save-file dialog for the window, with
  // `suggestedName` filled in (as the page sent it), no title and no
  // filters. Must not block: it calls `chosen` exactly once, later, with the
  // chosen absolute path, or with nothing when the user cancels (also when
  // the dialog is closed with Escape).
  virtual void showSaveDialog(const std::string& suggestedName,
                              std::function<void(std::optional<std::string>)> chosen) = 0;

  // Writes the file; normally just `return writeBytesToDisk(...)`.
  virtual std::optional<WriteFailure> writeFile(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes,
                                                const WriteOptions& options) = 0;

  // Hands `uri` to the system's default handler. Returns the error text when
  // that fails, nothing when it succeeded.
  virtual std::optional<std::string> openUri(const std::string& uri) = 0;

  // Shows a non-modal message box with `text` and returns at once.
  virtual void showMessage(const std::string& text) = 0;
};

// ---- The bridge ------------------------------------------------------------

class BodyTransfers;

// Answers page calls. One bridge lives as long as the window; it remembers
// which paths the save dialog returned in this run, because only those may
// be written.
class Bridge {
 public:
  // `key` is the key the injected script carries (see `generateBridgeKey`).
  Bridge(std::string key, Platform& platform);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Handles one call and calls `done` exactly once with its reply: at once
  // for most commands, after the user answered for `showSaveDialog`. In
  // order: a request without the right key is refused; a request not from
  // the window `main` showing the shell's own content, or for a command not
  // in `MainWindowGrants`, is refused with "Command {command} not allowed by
  // ACL"; then the command's own checks run (URL scope, the paths granted by
  // the save dialog, argument decoding) and the command runs.
  void handle(const Request& request, std::function<void(Reply)> done);

  // Paths that `writeFileBytes` may write: those the save dialog returned.
  class SavedPaths;

 private:
  std::string key_;
  Platform& platform_;
  std::shared_ptr<SavedPaths> savedPaths_;
  std::shared_ptr<BodyTransfers> transfers_;
};

// ---- Key and page scripts --------------------------------------------------

// Draws a new bridge key: 16 bytes from the system's secure random source,
// written as 20 printable characters (Z85). Draw one per start; never log it.
// Throws std::runtime_error when no secure random source answers.
std::string generateBridgeKey();

// The page scripts to inject at document start, in this order: the bridge
// script carrying `key` (defines `window.__KORVANE__`), the link script (new-
// window and Ctrl/Shift clicks on http/https/mailto/tel links go to
// `openExternalUrl`), the dialogs' script (`window.alert` shows the message
// box without waiting; `window.confirm` answers false). They may be injected
// into every frame: in a frame whose location is not on `kOwnOrigin` the
// bridge script defines nothing (so the key never reaches another origin's
// page) and the other two do nothing. That matters for script messages,
// which do not tell the shell which frame sent them.
std::vector<std::string> pageScripts(const std::string& key);

// ---- Transport helpers for the GTK layer -----------------------------------

// Text a call is rejected with when its script message is not the JSON
// object described above.
inline constexpr std::string_view kMalformedMessageText = "malformed bridge message";

// Turns the text of a script message into a request (window label and
// origin left for the caller). Nothing when the text is not such a message.
std::optional<Request> parseScriptMessage(std::string_view text);

// True when `uriPath` (path part of a request to the own scheme) is a
// raw-body bridge call rather than a file request.
bool isBridgePath(std::string_view uriPath);

// Turns a raw-body call to the own scheme into a request: the command from
// the path, the key from `kKeyHeader`, the fields from the
// `kFieldHeaderPrefix` headers (names matched case-insensitively, values
// percent-decoded once), the body part from the `kBodyTransferHeader`,
// `kBodyOffsetHeader` and `kBodyLengthHeader` headers when the first is
// present. `headers` are all request headers by name.
Request parseSchemeRequest(std::string_view uriPath,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           std::vector<std::uint8_t> body);

// The JSON body answering a raw-body call.
std::string schemeReplyBody(const Reply& reply);

// True when `originOrUri` (an Origin header value or a page URI) belongs to
// the shell's own content, `korvane://localhost`.
bool isOwnContent(std::string_view originOrUri);

}  // namespace korvane::bridge
