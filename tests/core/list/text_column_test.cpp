// The compact text column against a plain list of strings: the same
// operations in a long random sequence (long and short replacements, removals
// one by one and in batches, enough waste to compact many times) must leave
// the same texts; texts taken out come back at their places in one pass.
#include "core/list/text_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

void ExpectSame(const TextColumn& column, const std::vector<std::string>& model) {
    ASSERT_EQ(column.Size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(column.At(i), model[i]) << i;
}

TEST(TextColumn, FollowsAListOfStringsThroughEveryChange) {
    std::mt19937 random(20261215);
    const auto text = [&random] {
        std::string t(random() % 300, 'a');
        for (char& c : t) c = static_cast<char>('a' + random() % 26);
        return t;
    };
    TextColumn column;
    std::vector<std::string> model;
    for (int step = 0; step < 40000; ++step) {
        const unsigned action = random() % 10;
        if (model.empty() || action < 3) {
            model.push_back(text());
            column.Append(model.back());
        } else if (action < 8) {
            const std::size_t i = random() % model.size();
            model[i] = text();
            column.Set(i, model[i]);
        } else if (action == 8) {
            const std::size_t i = random() % model.size();
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            column.Erase(i);
        } else {
            std::vector<std::int32_t> gone;
            for (std::size_t i = 0; i < model.size(); ++i)
                if (random() % 7 == 0) gone.push_back(static_cast<std::int32_t>(i));
            for (auto it = gone.rbegin(); it != gone.rend(); ++it) model.erase(model.begin() + *it);
            column.EraseSorted(gone);
        }
    }
    ExpectSame(column, model);
    // The waste of replaced texts is reclaimed: the buffer stays within twice
    // the live bytes (plus the slack below which copying is not worth it).
    std::size_t live = 0;
    for (const std::string& t : model) live += t.size();
    EXPECT_LE(column.BufferBytes(), 2 * live + 64 * 1024);
}

TEST(TextColumn, TextsTakenOutComeBackAtTheirPlacesInOnePass) {
    std::mt19937 random(20261216);
    TextColumn column;
    std::vector<std::string> model;
    for (int i = 0; i < 500; ++i) {
        model.push_back(std::string(random() % 40, static_cast<char>('a' + i % 26)));
        column.Append(model.back());
    }
    for (int round = 0; round < 50; ++round) {
        // Every third round takes the first and the last text too.
        std::vector<std::int32_t> indices;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const bool edge = round % 3 == 0 && (i == 0 || i + 1 == model.size());
            if (edge || random() % 5 == 0) indices.push_back(static_cast<std::int32_t>(i));
        }
        TextColumn taken;
        for (std::int32_t i : indices) taken.Append(column.At(static_cast<std::size_t>(i)));
        column.EraseSorted(indices);
        // The column changes meanwhile: a text after the others.
        column.Append("appended meanwhile");
        column.InsertSorted(indices, taken);
        model.push_back("appended meanwhile");
        ExpectSame(column, model);
        model.pop_back();
        column.Erase(column.Size() - 1);
    }
}

TEST(TextColumn, ATextSetFromTheColumnItselfIsCopiedWhole) {
    TextColumn column;
    column.Append("http://example.jp/links/");
    column.Append("short");
    column.Set(1, column.At(0));            // longer: goes to the end of the buffer
    column.Set(0, column.At(0).substr(7));  // shorter, overlapping itself
    EXPECT_EQ(column.At(0), "example.jp/links/");
    EXPECT_EQ(column.At(1), "http://example.jp/links/");
    column.Clear();
    EXPECT_TRUE(column.Empty());
    EXPECT_EQ(column.BufferBytes(), 0u);
}

}  // namespace
}  // namespace kestrel
