// Request handling: key, then permission set, then the command's own checks.
// The table at the bottom is every operation the page can reach.
#include "bridge.h"

#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "body_transfers.h"
#include "bridge_key.h"
#include "grants.h"
#include "write_arguments.h"

namespace korvane::bridge {

using nlohmann::json;

class Bridge::SavedPaths {
 public:
  void add(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.insert(path);
  }
  bool contains(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_.count(path) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> paths_;
};

namespace {

constexpr std::string_view kWrongKeyText = "bridge request refused: missing or wrong bridge key";

// One call on its way through an operation.
struct Call {
  const Request& request;
  Platform& platform;
  std::shared_ptr<Bridge::SavedPaths> savedPaths;
  BodyTransfers& transfers;
  std::function<void(Reply)> done;

  // The JSON arguments: an empty object when none came, something other than
  // an object when they were raw bytes or unreadable.
  json args() const {
    if (request.rawBody) return nullptr;
    if (request.argsJson.empty()) return json::object();
    return json::parse(request.argsJson, nullptr, /*allow_exceptions=*/false);
  }

  const std::string* field(const std::string& name) const {
    auto found = request.fields.find(name);
    return found == request.fields.end() ? nullptr : &found->second;
  }
};

// The string at `name` in `object`, or nothing when absent or not a string.
std::optional<std::string> stringAt(const json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string toJsonText(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- Operations ----

void showSaveDialog(Call& call) {
  json args = call.args();
  json options = args.is_object() && args.contains("options") ? args["options"] : json();
  std::string suggestedName = stringAt(options, "defaultPath").value_or("");

  call.platform.showSaveDialog(
      suggestedName, [savedPaths = call.savedPaths, done = std::move(call.done)](std::optional<std::string> path) {
        if (!path) {
          done(Reply::withResult("null"));
          return;
        }
        // The user chose this file for this run; from now on the page may write it.
        savedPaths->add(*path);
        done(Reply::withResult(toJsonText(*path)));
      });
}

void writeFileBytes(Call& call) {
  // Raw bodies run to megabytes: write them from where they are, not a copy.
  std::optional<std::vector<std::uint8_t>> fromJson;
  if (!call.request.rawBody) fromJson = bytesFromJsonArray(call.request.argsJson);
  const std::vector<std::uint8_t>* bytes = nullptr;
  if (call.request.rawBody) {
    bytes = &*call.request.rawBody;
  } else if (fromJson) {
    bytes = &*fromJson;
  }
  if (!bytes) return call.done(Reply::failure("unexpected invoke body"));

  const std::string* encodedPath = call.field("path");
  if (!encodedPath) return call.done(Reply::failure("missing file path"));
  std::string path = percentDecode(*encodedPath);
  if (!isValidUtf8(path)) return call.done(Reply::failure("path is not a valid UTF-8"));

  // Only files the user picked in the save dialog, not every file of the user.
  if (!call.savedPaths->contains(path)) {
    return call.done(Reply::failure("path not allowed: " + path + ", choose it in the save dialog first"));
  }

  WriteOptions options;
  if (const std::string* optionsText = call.field("options")) {
    options = parseWriteOptions(*optionsText).value_or(WriteOptions{});
  }

  const std::optional<BodyPart>& part = call.request.bodyPart;
  if (part) {
    std::optional<WriteOptions> partOptions = call.transfers.beginPart(*part, bytes->size(), path, options);
    if (!partOptions) return call.done(Reply::failure("unexpected invoke body"));
    options = *partOptions;
  }

  std::optional<WriteFailure> failure = call.platform.writeFile(path, *bytes, options);
  if (part) call.transfers.endPart(*part, bytes->size(), !failure);
  if (!failure) return call.done(Reply::withNothing());
  if (failure->stage == WriteFailure::Stage::Open) {
    return call.done(Reply::failure("failed to open file at path: " + path + " with error: " + failure->error));
  }
  call.done(Reply::failure("failed to write bytes to file at path: " + path + " with error: " + failure->error));
}

void openExternalUrl(Call& call) {
  json args = call.args();
  std::optional<std::string> url = stringAt(args, "url");
  if (!url) return call.done(Reply::failure("missing url"));
  // Only the system's default handler; the page may not pick the program.
  auto program = args.find("with");
  if (program != args.end() && !program->is_null() && *program != "") {
    std::string name = program->is_string() ? program->get<std::string>() : program->dump();
    return call.done(Reply::failure("Not allowed to open url " + *url + " with " + name));
  }
  if (!isUrlInScope(*url)) return call.done(Reply::failure("Not allowed to open url " + *url));

  std::optional<std::string> error = call.platform.openUri(*url);
  call.done(error ? Reply::failure(*error) : Reply::withNothing());
}

void showMessage(Call& call) {
  call.platform.showMessage(stringAt(call.args(), "message").value_or(""));
  call.done(Reply::withNothing());
}

void greet(Call& call) {
  std::optional<std::string> name = stringAt(call.args(), "name");
  if (!name) return call.done(Reply::failure("missing name"));
  call.done(Reply::withResult(toJsonText("Hello, " + *name + "! The Korvane shell greets you.")));
}

struct Operation {
  std::string_view command;
  void (*run)(Call&);
};

// Everything the page can ask of the shell. Whether a window may call an
// entry is decided by the permission set in grants.h.
constexpr Operation kOperations[] = {
    {"showSaveDialog", showSaveDialog},
    {"writeFileBytes", writeFileBytes},
    {"openExternalUrl", openExternalUrl},
    {"message", showMessage},
    {"greet", greet},
};

const Operation* findOperation(std::string_view command) {
  for (const Operation& operation : kOperations) {
    if (operation.command == command) return &operation;
  }
  return nullptr;
}

}  // namespace

Bridge::Bridge(std::string key, Platform& platform)
    : key_(std::move(key)),
      platform_(platform),
      savedPaths_(std::make_shared<SavedPaths>()),
      transfers_(std::make_shared<BodyTransfers>()) {}

Bridge::~Bridge() = default;

void Bridge::handle(const Request& request, std::function<void(Reply)> done) {
  if (!keysEqual(request.key, key_)) return done(Reply::failure(std::string(kWrongKeyText)));

  const Operation* operation = findOperation(request.command);
  if (!isGranted(request) || !operation) return done(Reply::failure(notAllowedByAcl(request.command)));

  Call call{request, platform_, savedPaths_, *transfers_, std::move(done)};
  operation->run(call);
}

}  // namespace korvane::bridge
