/*
 * Checks contentTypeForPath against paths shaped like a built client's output, including three
 * that match no extension.
 */
#include "files/content_type.h"

#include <gtest/gtest.h>

namespace {

using korvane::files::contentTypeForPath;

struct TypeCase {
  const char* path;
  const char* type;
};

class ContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, FollowsTheExtension) {
  EXPECT_EQ(contentTypeForPath(GetParam().path), GetParam().type);
}

// The hashed-looking names show that only the suffix matters; "/README" has no dot at all, and
// "/archive.html.gz" ends in an unlisted extension.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ContentType,
    testing::Values(TypeCase{"/index.html", "text/html"},
                    TypeCase{"/assets/index-Bw954_v2.js", "text/javascript"},
                    TypeCase{"/assets/index-CmTAYtBf.css", "text/css"},
                    TypeCase{"/icons/icon-192.png", "image/png"},
                    TypeCase{"/vite.svg", "image/svg+xml"},
                    TypeCase{"/manifest.webmanifest", "application/manifest+json"},
                    TypeCase{"/data.json", "application/json"},
                    TypeCase{"/README", "application/octet-stream"},
                    TypeCase{"/archive.html.gz", "application/octet-stream"},
                    TypeCase{"/js", "application/octet-stream"}));

}  // namespace
