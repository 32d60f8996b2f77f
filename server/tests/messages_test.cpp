// Announcements and private messages: who sees what, read state and limits.
#include "security/secrets.h"
#include "service_fixture.h"

namespace korvane::testing {
namespace {

// ServiceTest::SetUp runs first because it creates the store and server that add_member and login
// use. Two members are then added with the default password, and tokens for the administrator and
// both members are kept for the tests.
class MessagesTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    alice_id_ = add_member("alice");
    bob_id_ = add_member("bob");
    admin_ = admin_token();
    alice_ = login("alice", "secret123");
    bob_ = login("bob", "secret123");
  }

  // Posts as the administrator; recipient is JSON so that nullptr sends a broadcast. It expects
  // 201 and returns the parsed answer, which is null if the server gave none.
  nlohmann::json send_message(const nlohmann::json& recipient, const std::string& title,
                              const std::string& body = "正文") {
    auto result = post_json("/api/messages",
                            {{"recipient_id", recipient}, {"title", title}, {"body", body}}, admin_);
    EXPECT_TRUE(result && result->status == 201) << (result ? result->body : "no answer");
    return json_of(result);
  }

  // The parsed answer is an object with "items" and an "unread" count.
  nlohmann::json inbox(const std::string& token) { return json_of(get("/api/messages", token)); }

  // Titles keep the order the list was answered in, so comparisons also check sorting.
  static std::vector<std::string> titles(const nlohmann::json& messages) {
    std::vector<std::string> list;
    for (const auto& message : messages) list.push_back(message["title"].get<std::string>());
    return list;
  }

  std::int64_t alice_id_ = 0;
  std::int64_t bob_id_ = 0;
  std::string admin_, alice_, bob_;
};

TEST_F(MessagesTest, SendingAnswersWithTheMessage) {
  // Spaces around the title are trimmed, while the body is kept exactly, newline included.
  auto message = send_message(alice_id_, "  周六活动  ", "第一行\n第二行");
  EXPECT_TRUE(message["id"].is_number_integer());
  EXPECT_EQ(message["title"], "周六活动");
  EXPECT_EQ(message["body"], "第一行\n第二行");
  EXPECT_EQ(message["recipient_id"], alice_id_);
  EXPECT_EQ(message["sender_username"], "admin");
  EXPECT_EQ(message["is_read"], false);
  // created_at comes from the fixture's hand-moved clock, which has not advanced yet, so it is
  // kStartTime in UTC.
  EXPECT_EQ(message["created_at"], "2027-01-15T08:00:00Z");

  auto broadcast = send_message(nullptr, "全体通知");
  EXPECT_TRUE(broadcast["recipient_id"].is_null());
}

TEST_F(MessagesTest, PrivateMessagesReachOnlyTheirRecipientBroadcastsReachAll) {
  send_message(nullptr, "to all, first");
  // Each send is ten seconds later, so every message gets a distinct created_at and the
  // newest-first order is fixed.
  advance_clock(10);
  send_message(alice_id_, "to alice");
  advance_clock(10);
  send_message(bob_id_, "to bob");
  advance_clock(10);
  // Leaving out recipient_id makes a broadcast, just like an explicit null.
  auto missing_recipient = post_json(
      "/api/messages", {{"title", "to all, second"}, {"body", "x"}}, admin_);  // no recipient_id
  ASSERT_EQ(missing_recipient->status, 201);

  using Titles = std::vector<std::string>;
  // Newest first; each member sees both broadcasts and only their own private message.
  EXPECT_EQ(titles(inbox(alice_)["items"]), (Titles{"to all, second", "to alice", "to all, first"}));
  EXPECT_EQ(titles(inbox(bob_)["items"]), (Titles{"to all, second", "to bob", "to all, first"}));
  // Nothing was addressed to the administrator, so only broadcasts appear.
  EXPECT_EQ(titles(inbox(admin_)["items"]), (Titles{"to all, second", "to all, first"}));
  // Three unread: two broadcasts and one private message.
  EXPECT_EQ(inbox(alice_)["unread"], 3);
}

TEST_F(MessagesTest, ReadStateIsKeptPerUser) {
  auto broadcast = send_message(nullptr, "to all");
  send_message(alice_id_, "to alice");
  auto path = "/api/messages/" + std::to_string(broadcast["id"].get<int>()) + "/read";

  // A successful mark answers 204 with an empty body.
  auto marked = post_raw(path, "", alice_);
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->status, 204);
  EXPECT_TRUE(marked->body.empty());
  EXPECT_EQ(post_raw(path, "", alice_)->status, 204) << "marking twice is harmless";

  auto alice_inbox = inbox(alice_);
  EXPECT_EQ(alice_inbox["unread"], 1);
  for (const auto& message : alice_inbox["items"]) {
    // Only the broadcast alice marked is read; her private message is still unread.
    EXPECT_EQ(message["is_read"], message["title"] == "to all") << message.dump();
  }
  auto bob_inbox = inbox(bob_);
  // Bob sees only the broadcast, and alice's mark does not carry over to him, so it is still
  // unread.
  EXPECT_EQ(bob_inbox["unread"], 1);
  EXPECT_EQ(bob_inbox["items"][0]["is_read"], false);
}

TEST_F(MessagesTest, MarkingAMessageOneCannotSeeIsNotFound) {
  auto to_bob = send_message(bob_id_, "to bob");
  auto bob_path = "/api/messages/" + std::to_string(to_bob["id"].get<int>()) + "/read";
  // Another user's private message, a missing id, id 0 and an id too large for 64 bits all give
  // the same 404, so alice cannot tell bob's message apart from one that does not exist.
  for (const auto& path :
       {bob_path, std::string("/api/messages/9999/read"), std::string("/api/messages/0/read"),
        std::string("/api/messages/99999999999999999999999/read")}) {
    auto result = post_raw(path, "", alice_);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
    EXPECT_EQ(detail_of(result), "消息不存在") << path;
  }
  EXPECT_EQ(inbox(bob_)["unread"], 1) << "bob's message is still unread";
  // Without a token the answer is 401 rather than 404.
  EXPECT_EQ(post_raw(bob_path, "")->status, 401);
}

TEST_F(MessagesTest, SentListHoldsOnlyTheAdministratorsOwnMessages) {
  // Same shape as add_member's record, but the final true, where add_member passes false, makes
  // this user an administrator.
  auto other_admin = store_->create_user(
      {"admin2", security::hash_password("other-secret"), std::nullopt, true});
  ASSERT_TRUE(other_admin);
  auto other_token = login("admin2", "other-secret");
  ASSERT_EQ(post_json("/api/messages", {{"recipient_id", alice_id_}, {"title", "from admin2"},
                                        {"body", "x"}},
                      other_token)
                ->status,
            201);
  send_message(nullptr, "first");
  advance_clock(5);
  send_message(bob_id_, "second");

  auto sent = get("/api/messages/sent", admin_);
  ASSERT_EQ(sent->status, 200);
  // Newest first, and admin2's message is left out of this administrator's list.
  EXPECT_EQ(titles(json_of(sent)), (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(titles(json_of(get("/api/messages/sent", other_token))),
            (std::vector<std::string>{"from admin2"}));
}

TEST_F(MessagesTest, RecipientsListsEveryUserById) {
  auto result = get("/api/messages/recipients", admin_);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  // The first administrator has id 1 because SetUp created it before any member; student_id is
  // null because add_member stores none.
  EXPECT_EQ(json_of(result), (nlohmann::json{
                                 {{"id", 1}, {"username", "admin"}, {"student_id", nullptr}},
                                 {{"id", alice_id_}, {"username", "alice"}, {"student_id", nullptr}},
                                 {{"id", bob_id_}, {"username", "bob"}, {"student_id", nullptr}},
                             }));
}

TEST_F(MessagesTest, AdministratorEndpointsRefuseMembersAndStrangers) {
  // The body is valid, so any refusal comes from the caller's rights and not from validation.
  nlohmann::json body = {{"recipient_id", nullptr}, {"title", "t"}, {"body", "b"}};
  struct Case {
    const char* method;
    const char* path;
  };
  const Case cases[] = {
      {"POST", "/api/messages"}, {"GET", "/api/messages/recipients"}, {"GET", "/api/messages/sent"}};
  for (const auto& c : cases) {
    auto as_member = send(c.method, c.path, {{"Authorization", "Bearer " + alice_}}, body.dump());
    ASSERT_TRUE(as_member);
    EXPECT_EQ(as_member->status, 403) << c.path;
    EXPECT_EQ(detail_of(as_member), "需要管理员权限") << c.path;
    auto anonymous = send(c.method, c.path, {}, body.dump());
    EXPECT_EQ(anonymous->status, 401) << c.path;
  }
  EXPECT_EQ(get("/api/messages")->status, 401);
  // Had the member's broadcast been stored, alice would see it; an empty inbox shows nothing was
  // saved.
  EXPECT_EQ(inbox(alice_)["items"].size(), 0u) << "the refused message was not stored";
}

// Six threads each open their own httplib::Client instead of sharing the fixture's, and each sends
// ten messages to alice that she then marks read.
TEST_F(MessagesTest, ConcurrentRequestsAreAllServed) {
  constexpr int kThreads = 6;
  constexpr int kPerThread = 10;
  std::atomic<int> created{0};
  std::atomic<int> read_ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port());
      httplib::Headers admin = {{"Authorization", "Bearer " + admin_}};
      httplib::Headers alice = {{"Authorization", "Bearer " + alice_}};
      for (int i = 0; i < kPerThread; ++i) {
        nlohmann::json body = {{"recipient_id", alice_id_},
                               {"title", "t" + std::to_string(t) + "-" + std::to_string(i)},
                               {"body", "b"}};
        auto sent = client.Post("/api/messages", admin, body.dump(), "application/json");
        // A failed request only skips the counters, so the totals checked after the join reveal
        // any lost request.
        if (!sent || sent->status != 201) continue;
        ++created;
        auto id = nlohmann::json::parse(sent->body)["id"].get<int>();
        auto read = client.Post("/api/messages/" + std::to_string(id) + "/read", alice, "",
                                "application/json");
        if (read && read->status == 204) ++read_ok;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 6 × 10 = 60 messages created and 60 marked read.
  EXPECT_EQ(created, kThreads * kPerThread);
  EXPECT_EQ(read_ok, kThreads * kPerThread);
  auto alice_inbox = inbox(alice_);
  EXPECT_EQ(alice_inbox["items"].size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Every message was marked read, so nothing is unread.
  EXPECT_EQ(alice_inbox["unread"], 0);
}

TEST_F(MessagesTest, InvalidMessagesAreRefused) {
  // Builds a string of piece repeated times; each Chinese character here takes three bytes in
  // UTF-8, so 129 of them are 387 bytes.
  auto text = [](const char* piece, int times) {
    std::string value;
    for (int i = 0; i < times; ++i) value += piece;
    return value;
  };
  struct Case {
    nlohmann::json body;
    const char* detail;
  };
  // The cases are: an empty, blank or missing title; a 129-character title; a whitespace-only
  // body; a 4001-character body; an unknown recipient; a string or fractional recipient_id; and a
  // numeric title.
  const Case cases[] = {
      {{{"title", ""}, {"body", "b"}}, "请填写标题"},
      {{{"title", "   "}, {"body", "b"}}, "请填写标题"},
      {{{"body", "b"}}, "请填写标题"},
      {{{"title", text("题", 129)}, {"body", "b"}}, "标题不能超过 128 个字符"},
      {{{"title", "t"}, {"body", " \n "}}, "请填写正文"},
      {{{"title", "t"}, {"body", text("文", 4001)}}, "正文不能超过 4000 个字符"},
      {{{"recipient_id", 4242}, {"title", "t"}, {"body", "b"}}, "收件人不存在"},
      {{{"recipient_id", "2"}, {"title", "t"}, {"body", "b"}}, "参数 recipient_id 的类型不正确"},
      {{{"recipient_id", 2.5}, {"title", "t"}, {"body", "b"}}, "参数 recipient_id 的类型不正确"},
      {{{"title", 12}, {"body", "b"}}, "参数 title 的类型不正确"},
  };
  for (const auto& c : cases) {
    auto result = post_json("/api/messages", c.body, admin_);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << c.body.dump();
    EXPECT_EQ(detail_of(result), c.detail) << c.body.dump();
  }
  // An empty sent list shows that no refused message was stored.
  EXPECT_EQ(json_of(get("/api/messages/sent", admin_)).size(), 0u);

  // 128 and 4000 characters are the exact limits; in UTF-8 they are 384 and 12000 bytes, which
  // would fail a byte count.
  auto longest = post_json("/api/messages",
                           {{"title", text("题", 128)}, {"body", text("文", 4000)}}, admin_);
  EXPECT_EQ(longest->status, 201) << "limits count characters, not bytes";
}

}  // namespace
}  // namespace korvane::testing
