/*
 * Checks that a credential key joins a document path and a control name with a bar, and that the
 * in-memory store keeps, replaces and forgets a value for each key.
 */
#include "core/settings/credential_store.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(CredentialStoreTest, KeyJoinsPathAndControlName) {
    EXPECT_EQ(CredentialKey("/data/links.vaz", kBBSPasswordKeyName),
              "/data/links.vaz|BBSPasswordEdit");
    EXPECT_EQ(CredentialKey("/data/links.vaz", kWebMailPasswordKeyName),
              "/data/links.vaz|WebMailPasswordEdit");
}

TEST(CredentialStoreTest, MemoryStoreKeepsReplacesAndForgets) {
    MemoryCredentialStore store;
    EXPECT_EQ(store.Get("k"), std::nullopt);
    EXPECT_TRUE(store.Set("k", "one"));
    EXPECT_TRUE(store.Set("other", "x"));
    EXPECT_EQ(store.Get("k"), "one");
    EXPECT_TRUE(store.Set("k", "two"));
    EXPECT_EQ(store.Get("k"), "two");
    EXPECT_TRUE(store.Remove("k"));
    EXPECT_EQ(store.Get("k"), std::nullopt);
    // Removing a key that is already gone still reports success and leaves the other key alone, so
    // Size counts one.
    EXPECT_TRUE(store.Remove("k"));
    EXPECT_EQ(store.Get("other"), "x");
    EXPECT_EQ(store.Size(), 1U);
}

}  // namespace
}  // namespace kestrel
