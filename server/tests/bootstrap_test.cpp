// The data folder and the first administrator.
#include "bootstrap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "security/secrets.h"
#include "service_fixture.h"
#include "storage/sqlite_store.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

class BootstrapTest : public ::testing::Test {
 protected:
  void SetUp() override { security::initialize(); }
  TemporaryFolder folder_;
};

TEST_F(BootstrapTest, DataFolderIsCreatedWhenMissing) {
  // Three missing levels below the temporary folder, so prepare_data_dir has to create each
  // intermediate directory as well as the last one.
  auto dir = folder_.path() / "a" / "b" / "data";
  std::string error;
  ASSERT_TRUE(prepare_data_dir(dir, &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir)) << "the write probe is cleaned up";
}

TEST_F(BootstrapTest, DataFolderThatIsAFileIsReported) {
  auto file = folder_.path() / "plain-file";
  std::ofstream(file) << "x";
  std::string error;
  EXPECT_FALSE(prepare_data_dir(file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // A path beneath a regular file fails too, because its parent can never become a directory.
  EXPECT_FALSE(prepare_data_dir(file / "data", &error));
}

TEST_F(BootstrapTest, UnwritableDataFolderIsReported) {
  std::string error;
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the root user";
  auto locked = folder_.path() / "locked";
  fs::create_directory(locked);
  // Read and search permission without write lets the folder be opened but not written into;
  // TemporaryFolder's destructor adds the owner bits back so the folder can still be removed.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(prepare_data_dir(locked, &error));
  EXPECT_NE(error.find("not writable"), std::string::npos) << error;
}

TEST_F(BootstrapTest, FirstStartCreatesOneAdministratorWithAPrivatePasswordFile) {
  auto dir = folder_.path();
  SqliteStore store((dir / "korvane.db").string());
  std::optional<FirstAdmin> admin;
  std::string error;
  ASSERT_TRUE(ensure_first_admin(store, dir, &admin, &error)) << error;
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->username, "admin");
  EXPECT_GE(admin->password.size(), 16u);
  EXPECT_EQ(admin->password_file, dir / "initial-admin-password");
  // The file holds exactly the password followed by one newline.
  EXPECT_EQ(read_file(admin->password_file), admin->password + "\n");

  struct stat info {};
  ASSERT_EQ(stat(admin->password_file.c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits; 0600 means read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto credentials = store.find_credentials("admin");
  ASSERT_TRUE(credentials);
  EXPECT_TRUE(credentials->user.is_admin);
  // rfind with position 0 only matches at the start, so this is a prefix check on the stored hash.
  EXPECT_EQ(credentials->password_hash.rfind("$argon2id$", 0), 0u) << "an Argon2id hash";
  EXPECT_TRUE(security::verify_password(credentials->password_hash, admin->password));
}

TEST_F(BootstrapTest, RestartCreatesNoSecondAdministrator) {
  auto dir = folder_.path();
  std::string first_password;
  {
    SqliteStore store((dir / "korvane.db").string());
    std::optional<FirstAdmin> admin;
    std::string error;
    ASSERT_TRUE(ensure_first_admin(store, dir, &admin, &error)) << error;
    first_password = admin->password;
  }
  SqliteStore reopened((dir / "korvane.db").string());
  EXPECT_EQ(reopened.schema_version(), 1);
  std::optional<FirstAdmin> admin;
  std::string error;
  ASSERT_TRUE(ensure_first_admin(reopened, dir, &admin, &error)) << error;
  // With an administrator already present nothing is returned, no second user is made, and the
  // earlier password file is left as it was.
  EXPECT_FALSE(admin);
  EXPECT_EQ(reopened.count_users(), 1);
  EXPECT_EQ(read_file(dir / "initial-admin-password"), first_password + "\n");
}

TEST_F(BootstrapTest, RandomPasswordsDiffer) {
  EXPECT_NE(security::random_password(16), security::random_password(16));
  for (char c : security::random_password(64)) {
    // The alphabet is a to z plus 2 to 7, 32 symbols in all.
    EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) << c;
  }
}

}  // namespace
}  // namespace korvane::testing
