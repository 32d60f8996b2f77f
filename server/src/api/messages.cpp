// Announcements to all members and private messages, with per-user read state.
#include "api/access.h"
#include "api/handlers.h"
#include "api/records_json.h"
#include "http/json_body.h"
#include "util/text.h"

namespace korvane {

namespace {

// Both limits count UTF-8 characters after trimming.
constexpr std::size_t kMaxTitleLength = 128;
constexpr std::size_t kMaxBodyLength = 4000;

nlohmann::json message_list_json(const std::vector<MessageRecord>& messages) {
  auto list = nlohmann::json::array();
  for (const auto& message : messages) list.push_back(message_json(message));
  return list;
}

}  // namespace

ApiResponse handle_list_messages(ServiceContext& context, const ApiRequest& request) {
  auto user = authenticate(context, request);
  if (!user.ok()) return error_response(user.error());
  auto id = user.value().id;
  // The unread count and the items come from two separate store calls for the same user id.
  return json_response(200, {{"unread", context.store().count_unread(id)},
                             {"items", message_list_json(context.store().list_inbox(id))}});
}

// Only administrators may send. The sender is the authenticated administrator, never a field of
// the body.
ApiResponse handle_send_message(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  auto body = parse_json_object(request.body);
  if (!body.ok()) return error_response(body.error());

  auto recipient_id = optional_integer_field(body.value(), "recipient_id");
  if (!recipient_id.ok()) return error_response(recipient_id.error());
  auto title_field = optional_string_field(body.value(), "title");
  if (!title_field.ok()) return error_response(title_field.error());
  auto body_field = optional_string_field(body.value(), "body");
  if (!body_field.ok()) return error_response(body_field.error());

  // Checks run title first, then body, so a request missing both is told about the title.
  auto title = trim(title_field.value().value_or(""));
  auto text = trim(body_field.value().value_or(""));
  if (title.empty()) return error_response({400, "请填写标题"});
  if (utf8_length(title) > kMaxTitleLength) return error_response({400, "标题不能超过 128 个字符"});
  if (text.empty()) return error_response({400, "请填写正文"});
  if (utf8_length(text) > kMaxBodyLength) return error_response({400, "正文不能超过 4000 个字符"});
  // A recipient is only checked when an id was given; an absent id goes to storage as empty.
  if (recipient_id.value() && !context.store().find_user(*recipient_id.value())) {
    return error_response({400, "收件人不存在"});
  }

  // The creation time comes from context.now(), so a test clock set in the options applies here
  // too.
  NewMessage message{title, text, recipient_id.value(), admin.value().id, context.now()};
  return json_response(201, message_json(context.store().create_message(message)));
}

ApiResponse handle_mark_read(ServiceContext& context, const ApiRequest& request) {
  auto user = authenticate(context, request);
  if (!user.ok()) return error_response(user.error());
  // The same 404 answers an unparsable id and a mark_read that reports failure.
  const ApiError not_found{404, "消息不存在"};
  std::int64_t message_id = 0;
  try {
    // at(0) is the (\d+) capture of the mark-read route, so only digits arrive here.
    message_id = std::stoll(request.path_params.at(0));
  } catch (const std::exception&) {
    return error_response(not_found);  // digits too many for an id
  }
  if (!context.store().mark_read(message_id, user.value().id)) return error_response(not_found);
  return no_content();
}

ApiResponse handle_list_recipients(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  auto list = nlohmann::json::array();
  // recipient_json leaves out the role flags, so this list carries only id, name and student id.
  for (const auto& user : context.store().list_users()) list.push_back(recipient_json(user));
  return json_response(200, list);
}

ApiResponse handle_list_sent(ServiceContext& context, const ApiRequest& request) {
  auto admin = authenticate_admin(context, request);
  if (!admin.ok()) return error_response(admin.error());
  // Only messages whose sender is this administrator's id are listed.
  return json_response(200, message_list_json(context.store().list_sent(admin.value().id)));
}

}  // namespace korvane
