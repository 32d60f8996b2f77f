// Start-up steps that run before the service answers requests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "storage/store.h"

namespace korvane {

// Creates the data folder when missing and checks that files can be written
// in it. False with `error` set otherwise.
bool prepare_data_dir(const std::filesystem::path& dir, std::string* error);

struct FirstAdmin {
  std::string username;
  std::string password;
  std::filesystem::path password_file;
};

// When the store holds no user, creates the administrator "admin" with a
// random password and writes that password, followed by a newline, to
// <data>/initial-admin-password readable only by its owner. `created` is
// left empty when users already exist. False with `error` set when the
// password file cannot be written; no user is created then.
bool ensure_first_admin(Store& store, const std::filesystem::path& data_dir,
                        std::optional<FirstAdmin>* created, std::string* error);

}  // namespace korvane
