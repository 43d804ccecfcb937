/*
 * Tests the binary basic-settings format. EncodeBasicSettings and DecodeBasicSettings turn a
 * BasicSettings, with its custom styles and fixed documents, into bytes and back, and the file
 * functions write and read those bytes at a path. The tests fix the empty encoding and check that
 * a failed signature or version check leaves the target untouched. They also cover decoding of
 * truncated or over-limit data, and a write that keeps the existing file and leaves no temporary
 * file.
 */
#include "core/document/basic_settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::S;

// An empty encoding is 56 bytes: a 24-byte block ending in the version at bytes 20 to 23, then
// zero-filled fields. Bytes 50 and 51 are the document count that CountsAndTextsBeyondTheLimits
// replaces.
const std::string kEmptyFile = std::string("Thistlewood     kiho\x01\x00\x32\x00", 24) +
                               std::string(20, '\0') + std::string(2, '\0') + std::string(4, '\0') +
                               std::string(2, '\0') + std::string(4, '\0');

BasicSettings Sample() {
    BasicSettings s;
    // A 32-byte style name, a CRLF inside a text and a 32000-byte body stretch the text fields.
    // The three documents mix both values of the leading flag with empty subjects and bodies.
    s.CustomStyles.push_back({std::string(32, 'n'), "<ul>", "<li>%name%</li>", "</ul>"});
    s.CustomStyles.push_back({S("縦並び"), "", S("リンク\r\n"), ""});
    s.FixedDocuments.push_back({true, S("相互リンクのお願い"), S("相互リンクのお願い"),
                                S("#party_name#様\r\nはじめまして。")});
    s.FixedDocuments.push_back({false, "empty subject", "", std::string(32000, 'b')});
    s.FixedDocuments.push_back({true, "third", "s", ""});
    return s;
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/kestrel-basic-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array,
        // not a string literal.
        m_path = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BasicSettingsFile, EmptySettingsMake56Bytes) {
    const std::string bytes = EncodeBasicSettings(BasicSettings{});
    EXPECT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, kEmptyFile);
}

TEST(BasicSettingsFile, RoundTripKeepsOrderAndTexts) {
    TempDir dir;
    const fs::path path = dir.Path() / kBasicSettingsFileName;
    const BasicSettings written = Sample();
    ASSERT_EQ(WriteBasicSettingsFile(path, written), BasicSettingsResult::kOk);
    BasicSettings read;
    ASSERT_EQ(ReadBasicSettingsFile(path, read), BasicSettingsResult::kOk);
    EXPECT_EQ(read, written);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(BasicSettingsFile, ReadReplacesWhatWasThere) {
    BasicSettings settings = Sample();
    // Decoding clears both lists before filling them, so a valid empty file leaves nothing of the
    // earlier Sample contents.
    ASSERT_EQ(DecodeBasicSettings(kEmptyFile, settings), BasicSettingsResult::kOk);
    EXPECT_TRUE(settings.CustomStyles.empty());
    EXPECT_TRUE(settings.FixedDocuments.empty());
}

TEST(BasicSettingsFile, VersionRule) {
    struct Case {
        std::uint16_t major, minor;
        BasicSettingsResult expected;
    };
    for (const Case c :
         {Case{1, 50, BasicSettingsResult::kOk}, Case{1, 5, BasicSettingsResult::kOk},
          Case{1, 500, BasicSettingsResult::kOk}, Case{1, 51, BasicSettingsResult::kBadVersion},
          Case{1, 60, BasicSettingsResult::kBadVersion},
          Case{2, 50, BasicSettingsResult::kBadVersion}}) {
        std::string bytes = EncodeBasicSettings(Sample());
        // The version is two little-endian 16-bit numbers. With major 1, minors 50, 5 and 500 pass
        // while 51 and 60 fail, as does major 2.
        bytes[20] = static_cast<char>(c.major & 0xFF);
        bytes[21] = static_cast<char>(c.major >> 8);
        bytes[22] = static_cast<char>(c.minor & 0xFF);
        bytes[23] = static_cast<char>(c.minor >> 8);
        BasicSettings read;
        // The extra entry shows whether the decode touched the target: on kOk it is replaced by
        // Sample, and on kBadVersion it stays alone.
        read.FixedDocuments.push_back({false, "kept", "", ""});
        EXPECT_EQ(DecodeBasicSettings(bytes, read), c.expected) << c.major << "." << c.minor;
        if (c.expected == BasicSettingsResult::kOk) {
            EXPECT_EQ(read, Sample());
        } else {
            ASSERT_EQ(read.FixedDocuments.size(), 1u);  // nothing changed
        }
    }
}

TEST(BasicSettingsFile, WrongMagicOrKindIsIgnored) {
    // Offsets 0, 10, 16 and 19 all lie in the 20 bytes before the version, and each gives
    // kBadSignature with the target untouched.
    for (const std::size_t at : {0u, 10u, 16u, 19u}) {
        std::string bytes = EncodeBasicSettings(Sample());
        bytes[at] = 'X';
        BasicSettings read;
        read.CustomStyles.push_back({"kept", "", "", ""});
        EXPECT_EQ(DecodeBasicSettings(bytes, read), BasicSettingsResult::kBadSignature);
        EXPECT_EQ(read.CustomStyles.size(), 1u);
    }
}

TEST(BasicSettingsFile, TruncationAtEveryByteKeepsWhatCameBefore) {
    const BasicSettings full = Sample();
    const std::string bytes = EncodeBasicSettings(full);
    std::size_t lastStyles = 0, lastDocuments = 0;
    // Sizes run from 0 to one byte short of the full encoding. At that last cut every entry is
    // already complete, so the final counts equal Sample's while the result is still not kOk.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        BasicSettings read;
        const BasicSettingsResult result = DecodeBasicSettings(bytes.substr(0, size), read);
        ASSERT_NE(result, BasicSettingsResult::kOk) << size;
        // Complete entries only, in order, never fewer than at a shorter cut.
        ASSERT_LE(read.CustomStyles.size(), full.CustomStyles.size());
        ASSERT_LE(read.FixedDocuments.size(), full.FixedDocuments.size());
        for (std::size_t i = 0; i < read.CustomStyles.size(); ++i)
            ASSERT_EQ(read.CustomStyles[i], full.CustomStyles[i]) << size;
        for (std::size_t i = 0; i < read.FixedDocuments.size(); ++i)
            ASSERT_EQ(read.FixedDocuments[i], full.FixedDocuments[i]) << size;
        ASSERT_GE(read.CustomStyles.size(), lastStyles);
        ASSERT_GE(read.FixedDocuments.size(), lastDocuments);
        lastStyles = read.CustomStyles.size();
        lastDocuments = read.FixedDocuments.size();
    }
    EXPECT_EQ(lastStyles, full.CustomStyles.size());
    EXPECT_EQ(lastDocuments, full.FixedDocuments.size());
}

TEST(BasicSettingsFile, CountsAndTextsBeyondTheLimits) {
    std::string bytes = EncodeBasicSettings(BasicSettings{});
    // 100 documents declared and present, the first with a 70-byte title.
    std::string documents;
    for (int i = 0; i < 100; ++i) {
        // Each document here is four zero bytes, a flag byte read as AutoSignature, and a one-byte
        // title length followed by the title. One zero byte and then two zero bytes close it.
        documents += std::string(4, '\0') + '\x01';
        const std::string title = i == 0 ? std::string(70, 't') : "d" + std::to_string(i);
        documents += static_cast<char>(title.size()) + title;
        documents += std::string(1, '\0') + std::string(2, '\0');
    }
    // The first 50 bytes of the empty file are kept, a declared count of 100 replaces bytes 50 and
    // 51, and the empty file's trailing four zero bytes follow the documents.
    bytes = bytes.substr(0, 50) + std::string("\x64\x00", 2) + documents + std::string(4, '\0');
    BasicSettings read;
    EXPECT_EQ(DecodeBasicSettings(bytes, read), BasicSettingsResult::kOk);
    // Of the 100 documents only 99 are kept and the 70-byte title is cut to 64 bytes, yet the
    // result is still kOk.
    ASSERT_EQ(read.FixedDocuments.size(), 99u);
    EXPECT_EQ(read.FixedDocuments[0].Title, std::string(64, 't'));
    EXPECT_EQ(read.FixedDocuments[98].Title, "d98");
    EXPECT_TRUE(read.FixedDocuments[5].AutoSignature);
}

TEST(BasicSettingsFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const fs::path path = dir.Path() / kBasicSettingsFileName;
    ASSERT_EQ(WriteBasicSettingsFile(path, Sample()), BasicSettingsResult::kOk);
    const std::string before = FileBytes(path);

    // A folder that cannot take the temporary file.
    const fs::path gone = dir.Path() / "missing" / kBasicSettingsFileName;
    // Both failures return kWriteFailed and leave the file written first byte for byte as it was,
    // which the comparison below checks.
    EXPECT_EQ(WriteBasicSettingsFile(gone, BasicSettings{}), BasicSettingsResult::kWriteFailed);
    // A target that cannot be replaced (a non-empty folder of that name).
    const fs::path blocked = dir.Path() / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_EQ(WriteBasicSettingsFile(blocked, BasicSettings{}), BasicSettingsResult::kWriteFailed);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));

    EXPECT_EQ(FileBytes(path), before);
    // No temporary file is left behind.
    int files = 0;
    // Only regular files are counted, so the blocked folder is ignored. A count of one means the
    // first settings file and no leftover temporary file.
    for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(BasicSettingsFile, MissingFileCannotBeOpened) {
    TempDir dir;
    BasicSettings read;
    EXPECT_EQ(ReadBasicSettingsFile(dir.Path() / "none.pcn", read),
              BasicSettingsResult::kCannotOpen);
}

}  // namespace
}  // namespace kestrel
